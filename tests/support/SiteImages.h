#pragma once
#include "support/ImageBuilder.h"

// Generated memory images of the detectors of a large site: the benchmarks'
// data, and the sample memory the detector emulator serves.
namespace siteimages {

// Samples per gas of the longest interval trend (the graph's limit).
inline constexpr int LongTrendSamples = 16361;
// Samples of every alarm trend.
inline constexpr int AlarmTrendSamples = 720;

// The identity of detector number n (0 ..): serial "SN0000" ..., one of 40
// stations and one of 200 users.
QByteArray SerialOf(int detector);
QByteArray StationOf(int detector);
QByteArray UserOf(int detector);

// The image of one detector downloaded once, its logs dated over five years
// from 2021: 30 interval trends (every tenth a bar-hole trend), 5 alarm
// trends of 720 samples, 40 snapshots and 20 leak checks, 8 alarm-event,
// 4 trouble-event and 40 power-event blocks, 3 calibration and 3 bump-test
// blocks. It stores as 100 logs (the event and history kinds keep one log
// per detector). withLongTrend: the first interval trend holds 16361
// samples instead.
//
// The gases are those of the detector's defaults (CH4 %LEL, O2 vol%, H2S and
// CO ppm, with their full scales and alarm levels) and carbon dioxide in ppm
// in the fifth slot. Each interval trend's head and statistic agree with its
// samples. Every sixth interval trend records a methane excursion: WARNING,
// ALARM and their ends, with the alarm trend the detector recorded at the
// ALARM, 40 s after the WARNING. Others record a CO warning, and one a unit
// change of the CH4 channel (vol, then LEL again).
imagebuild::ImageBuilder DetectorImage(int detector, bool withLongTrend = false);

// The sample detector the emulator serves: detector 0 of the site with the
// four gases of the detector's defaults only.
imagebuild::ImageBuilder SampleImage();

} // namespace siteimages
