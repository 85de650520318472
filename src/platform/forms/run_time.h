#pragma once

// What the forms run time offers besides forms: the screen's mouse pointer,
// DoEvents, Beep and the screen's size.

class QWidget;

namespace wd::forms {

// The screen's mouse pointer: one slot, hourglass or default (not a stack:
// setting the default once undoes any number of hourglasses).
enum class MousePointer { Default = 0, Hourglass = 11 };

MousePointer mousePointer();
void setMousePointer(MousePointer pointer);

// Sets a pointer for a scope and puts the one before back at its end (the
// information box shows the arrow while it is open).
class SavedMousePointer {
public:
    explicit SavedMousePointer(MousePointer during);
    ~SavedMousePointer();
    SavedMousePointer(const SavedMousePointer &) = delete;
    SavedMousePointer &operator=(const SavedMousePointer &) = delete;

private:
    MousePointer m_before;
};

// DoEvents: lets pending window messages run; returns the number of forms loaded.
// Posted events run on every call; the window system's input and due timers
// are polled at most once every few milliseconds (a poll costs microseconds,
// and loops call this per row).
int doEvents();

// Beep.
void beep();

// The screen's size in twips (Screen.Width, Screen.Height).
int screenWidthTwips();
int screenHeightTwips();

// Moves a window to the middle of the screen (Me.Move (Screen.Width - Me.Width) / 2, ...),
// never above or left of the screen's corner, so that its title bar stays reachable.
void centreOnScreen(QWidget &window);

} // namespace wd::forms
