#pragma once
// The gain conversions of the sound system: gain in percent (0 to 100) against
// attenuation in decibels (-100 to 0). Both clamp at the ends of the range.

class cSndDrvEAX
{
public:
    // 0 or less gives -100 dB, 100 or more 0 dB.
    static float Gain2DB(float gain);
    // Above 0 dB gives 100, -100 dB or less gives 0.
    static float DB2Gain(float decibels);
};
