#pragma once
// The property ids of the whole sound system, one numbering shared by the sound
// manager, its sources and listeners, and the drivers. Which ids a driver takes,
// and in which units, is its own affair; an id it does not take does nothing.

enum eSndProperty : int
{
    SNDPROP_HEADRELATIVE = 1,     // per sound: 3D mode head-relative when not 0.0
    SNDPROP_USERID = 4,           // source: the caller's id of it
    SNDPROP_DISPOSABLE = 5,       // source: deleted once found stopped when 1.0
    SNDPROP_LENGTH = 6,           // per sound: length in seconds (read)
    SNDPROP_ENVIRONMENT = 7,      // per sound: reverb send in hundredths of a dB; driver-wide: preset index
    SNDPROP_FREQUENCY = 8,        // per sound: samples per second of its wave (read)
    SNDPROP_LOOP = 10,            // per sound: looping when not 0
    SNDPROP_MINDISTANCE = 11,     // per sound
    SNDPROP_MAXDISTANCE = 12,     // per sound
    SNDPROP_EXCLUSION = 13,       // per sound: hundredths of a dB
    SNDPROP_OBSTRUCTION = 14,     // per sound: hundredths of a dB
    SNDPROP_OCCLUSION = 15,       // per sound: hundredths of a dB
    SNDPROP_FRONT = 16,           // listener: front orientation
    SNDPROP_TOP = 17,             // listener: top orientation
    SNDPROP_PARAM1 = 18,          // source: the first free parameter its sound functions read
    SNDPROP_PARAM2 = 19,          // source: the second
    SNDPROP_PITCH = 20,           // per sound: frequency ratio
    SNDPROP_PLAYPOSITION = 21,    // per sound: fraction of the wave
    SNDPROP_POSITION = 22,        // per sound and listener: 3D position
    SNDPROP_PRIORITY = 23,        // per sound: channel priority
    // 24 has no name: a sound reads 10.0 there and takes nothing.
    SNDPROP_STATE = 25,           // per sound: state bits as a float (read)
    SNDPROP_VELOCITY = 26,        // per sound and listener: 3D velocity
    SNDPROP_VOLUME = 27,          // per sound: dB; driver-wide: the master volume in dB
    SNDPROP_MEMORYLIMIT = 28,     // driver-wide: bytes of wave data allowed in memory
    SNDPROP_EAXLISTENER = 29,     // driver-wide: the 112-byte listener reverb block
    SNDPROP_ENVIRONMENTSIZE = 30, // driver-wide: reverb environment size
    SNDPROP_PRECACHE = 33,        // per sound: shown by the driver's report
    SNDPROP_PSEUDOSTEREO = 35,    // per sound: taken by no driver yet
};
