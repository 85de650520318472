#pragma once

class QWidget;

namespace wd::forms {

// The Enter / Esc navigation of the entry forms: in a control tagged "1",
// Enter (13) moves to the next control and Esc (27) to the previous one, in
// tab order, once the key handler has returned (as a typed Tab would); the
// key is then swallowed (keyAscii 0). Returns true when it moved.
bool navigateOnEnter(QWidget *control, int &keyAscii);

// The queued move itself, for callers that decide on their own.
void queueFocusMove(QWidget *control, bool forward);

} // namespace wd::forms
