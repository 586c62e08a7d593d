#pragma once

#include "watch/AirWatch.h"

// The watch with one alarm armed, after `seconds`; the others off.
inline watch::AirWatch::Options onlyAlarm(watch::DeadAirKind kind, int seconds)
{
    watch::AirWatch::Options o = watch::AirWatch::Options::off();
    (kind == watch::DeadAirKind::RunsDry ? o.runsDrySeconds
     : kind == watch::DeadAirKind::Stall ? o.stallSeconds
                                         : o.silenceSeconds) = seconds;
    return o;
}
