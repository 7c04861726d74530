#pragma once

#include <array>
#include <cstdint>

#include "platform/keyboard_and_mouse.h"

// The mouse's event buffer: holds at most `kMouseBufferSize` events in
// arrival order; events that arrive while it is full are dropped, so the
// first ones of a burst are kept.
class MouseBuffer {
  public:
    void push(MouseEvent e) {
        if (count_ == events_.size()) return;
        events_[(head_ + count_) % events_.size()] = e;
        ++count_;
    }
    bool pop(MouseEvent& e) {
        if (count_ == 0) return false;
        e = events_[head_];
        head_ = (head_ + 1) % events_.size();
        --count_;
        return true;
    }
    void clear() { head_ = count_ = 0; }
    std::size_t size() const { return count_; }

  private:
    std::array<MouseEvent, kMouseBufferSize> events_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};
