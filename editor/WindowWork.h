#pragma once

#include "U_princ.h"

// Marks the window busy while a load or a command runs; what waited for it starts afterwards.
class TF_princ::Work {
 public:
  explicit Work(TF_princ& window) : window_(window) {
    window_.busy_ = true;
    window_.stopRequested_ = false;
    window_.progressRow_ = 0;
    window_.progressTotal_ = 0;
    window_.ignoreAll_ = false;
    window_.ignored_.clear();
    window_.pumpClock_.start();
  }
  ~Work() {
    window_.busy_ = false;
    window_.AfterWork();
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

 private:
  TF_princ& window_;
};
