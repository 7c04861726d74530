/*
 * Passes each point of the run on to the registered observers, in the order they were added.
 * beginFrame and beginStep call nobody: they update two records, the frame's for the points around
 * drawing and the step's for input and simulation. Until the first beginStep the step record is a
 * copy of the frame's, so both modes share the same calls.
 */
#include "app/frame_observer.h"

bool FrameObservers::add(FrameObserver& observer) {
    if (count_ == kCapacity) return false;
    observers_[count_++] = &observer;
    return true;
}

void FrameObservers::afterStartUp(const World& world) {
    for (std::size_t i = 0; i < count_; ++i) {
        observers_[i]->world_ = &world;
        observers_[i]->afterStartUp();
    }
}

void FrameObservers::beginFrame(float frameTime, bool paused) {
    ++frame_.number;
    frame_.frameTime = frameTime;
    frame_.paused = paused;
    if (!steps_) step_ = frame_;
}

void FrameObservers::beginStep(float stepTime) {
    // Drops the copied frame number once, so steps count 0, 1, 2 whatever frame they begin in.
    if (!steps_) step_.number = -1;
    steps_ = true;
    ++step_.number;
    step_.frameTime = stepTime;
}

void FrameObservers::afterInput() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterInput(step_);
}

void FrameObservers::afterCollision() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterCollision(step_);
}

void FrameObservers::afterSimulation() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterSimulation(step_);
}

void FrameObservers::afterStep() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterStep(step_);
}

void FrameObservers::beforePresent() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->beforePresent(frame_);
}

void FrameObservers::frameFinished() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->frameFinished(frame_);
}

void FrameObservers::afterFrame() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterFrame(frame_);
}
