#ifndef PANELTAB_H
#define PANELTAB_H

class Button;

// The look of the tab buttons of the matching side panels: the active one
// on the entered face with black text, the others bare with white text.
class PanelTab
{
public:
    static void mark(Button *button, bool active);
};

#endif // PANELTAB_H
