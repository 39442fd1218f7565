#pragma once
// Opening and closing the Japanese input method with the input line's focus.
// Linux has no toolkit interface for it; fcitx5's controller is asked over
// D-Bus, briefly, and silence is the answer where no fcitx5 runs.

void SetInputMethodOpen(int fepFlag, bool open);
