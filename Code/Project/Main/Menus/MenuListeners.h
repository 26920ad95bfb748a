// The five one-operation listener interfaces through which the menu widgets report to their
// window. Lists of listeners are ordered and do not own them. Main thread only.
#pragma once

namespace GAME {

class MenuButton;
class MenuDropBox;
class MenuList;
class MenuSlider;
class MenuTextBox;

class MenuTextBoxListener {
public:
    virtual ~MenuTextBoxListener() = default;
    virtual void OnTextChanged(MenuTextBox* textBox) = 0;
};

class MenuButtonListener {
public:
    virtual ~MenuButtonListener() = default;
    virtual void OnButtonClicked(MenuButton* button) = 0;
};

class MenuListListener {
public:
    virtual ~MenuListListener() = default;
    virtual void OnListEvent(MenuList* list) = 0;
};

class MenuDropBoxListener {
public:
    virtual ~MenuDropBoxListener() = default;
    virtual void OnDropBoxChanged(MenuDropBox* dropBox) = 0;
};

class MenuSliderListener {
public:
    virtual ~MenuSliderListener() = default;
    virtual void OnSliderChanged(MenuSlider* slider) = 0;
};

} // namespace GAME
