// Implemented by holders of graphics-device objects that must be released before the device is
// reset and rebuilt after it (the application, the detail map, the video player). Main thread.
#pragma once

namespace GAME {

class ResetObject {
public:
    virtual ~ResetObject() = default;
    virtual void OnPreDeviceReset() = 0;
    virtual void OnPostDeviceReset() = 0;
};

} // namespace GAME
