#pragma once
#include "support/ImageBuilder.h"

// Memory images whose regions are full of logs, for benchmarks and tests.
namespace imagebuild {

// A header of five gases, numbered log, dated by the log number.
Header FiveGasHeader(int log, int minute);
// The interval ring full: 32 logs of 8 pages each (header and data, six
// pages of samples, the last samples and the trailer), events among them.
void FillIntervalRing(ImageBuilder &b);
// Nine alarm trends (one sector of the ring stays blank), every sample masked.
void FillAlarmRing(ImageBuilder &b);
// 256 alarm- or trouble-event blocks of four detectors, each block full of
// events up to its last byte.
void FillEventRegion(ImageBuilder &b, qint32 region);
// 256 power-event blocks, on and off in turn.
void FillPowerRegion(ImageBuilder &b);
// 256 snapshot blocks of five readings each.
void FillSnapshotRegion(ImageBuilder &b);
// 256 history blocks, calibration and bump-test entries for three gases.
void FillHistoryRegion(ImageBuilder &b);
// Every region full.
ImageBuilder FullImage();

} // namespace imagebuild
