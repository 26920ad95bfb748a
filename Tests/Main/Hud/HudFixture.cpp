// The widget tests' screen serves the HUD's tests as well.
#include "Tests/Main/Widgets/WidgetFixture.cpp"
