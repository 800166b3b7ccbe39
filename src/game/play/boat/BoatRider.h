#pragma once
// What the boat asks of the angler aboard: whether it drives, and the end of the
// camera animation the boat's scrubbed animation stops. The angler implements it.

class cBoatRider
{
public:
    virtual bool DrivesBoat() const = 0;
    virtual void EndCameraAnim() = 0;

protected:
    ~cBoatRider() = default;
};
