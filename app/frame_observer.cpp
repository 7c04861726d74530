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
}

void FrameObservers::afterInput() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterInput(frame_);
}

void FrameObservers::afterCollision() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterCollision(frame_);
}

void FrameObservers::afterSimulation() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterSimulation(frame_);
}

void FrameObservers::beforePresent() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->beforePresent(frame_);
}

void FrameObservers::afterFrame() {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->afterFrame(frame_);
}
