// The process entry of the desktop program.
#include "Platform/Desktop/DesktopApp.h"

int main(int argc, char** argv) {
    return GAME::DesktopMain(argc, argv);
}
