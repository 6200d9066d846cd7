/*
 * Holds the expected contents of the property grids, one string list per kind of log, which tests
 * compare line by line with PropertyRig::Dump(). Each string is one grid row: a two-character row
 * mark, then cells joined by "|", each cell starting with its alignment mark and ending in "#"
 * when shaded. In the summary views, the merging rows repeat one value across every value column.
 * The event and history views list entries as plain rows, closed by a "..." total row.
 * Placeholders "*****" and "-----" are distinct and must be kept as written.
 */
#pragma once
#include <QStringList>

// The whole grids of the first stored log of each kind of the fixture, as
// PropertyRig::Dump() writes them: "M" marks a merging row, "<" and "^" a
// left or centred cell, "#" a shaded one.
namespace goldens {

// Four gas columns. Every merging row repeats the log's value in all four. From Gas(FullScale)
// down, rows are not merged and may differ per gas: Min, for example, holds "*****" for three
// gases and "10.0 vol%" for GAS1. Only the Gas(FullScale) cells are shaded.
inline const QStringList IntervalGrid{
    QStringLiteral("M ^Property|^Value|^Value|^Value|^Value"),
    QStringLiteral("M <Name|<iv01000000_SN0001|<iv01000000_SN0001|<iv01000000_SN0001|<iv01000000_SN0001"),
    QStringLiteral("M <Sampling Date/Time|<1 Mar 2024 to 1 Mar 2024 00:59:00|<1 Mar 2024 to 1 Mar 2024 00:59:00|<1 Mar 2024 to 1 Mar 2024 00:59:00|<1 Mar 2024 to 1 Mar 2024 00:59:00"),
    QStringLiteral("M <Serial No.|<SN0001|<SN0001|<SN0001|<SN0001"),
    QStringLiteral("M <Station ID|<ST01|<ST01|<ST01|<ST01"),
    QStringLiteral("M <User ID|<USER01|<USER01|<USER01|<USER01"),
    QStringLiteral("M <Data Count|<103|<103|<103|<103"),
    QStringLiteral("M <Interval Time (sec)|<60|<60|<60|<60"),
    QStringLiteral("- <Gas(FullScale)|^GAS0(25.0vol%)#|^GAS1(25.0vol%)#|^GAS2(25.0vol%)#|^GAS3(25.0vol%)#"),
    QStringLiteral("- <Avg|^15.0 vol%|^15.0 vol%|^15.0 vol%|^15.0 vol%"),
    QStringLiteral("- <Max|^OVER|^OVER|^OVER|^OVER"),
    QStringLiteral("- <Max Date/Time|<03/05 15:00:00|<03/05 15:00:00|<03/05 15:00:00|<03/05 15:00:00"),
    QStringLiteral("- <Min|^*****|^10.0 vol%|^*****|^*****"),
    QStringLiteral("- <Min Date/Time|<*****|<03/05 15:01:00|<*****|<*****"),
    QStringLiteral("- <Warning|^19.5 vol%|^19.5 vol%|^19.5 vol%|^19.5 vol%"),
    QStringLiteral("- <Alarm|^18.0 vol%|^18.0 vol%|^18.0 vol%|^18.0 vol%"),
    QStringLiteral("- <STEL|^*****|^*****|^*****|^*****"),
    QStringLiteral("- <TWA|^*****|^*****|^*****|^*****")
};

// Same layout as IntervalGrid, but only GAS0 is named; the other three Gas(FullScale) cells read
// "----(---)" and most of their values "-----". The Data Count row becomes "-----" in both cells.
// The Sampling Date/Time text has two spaces before "to" and ends in " to " with nothing after it.
inline const QStringList BarHoleGrid{
    QStringLiteral("M ^Property|^Value|^Value|^Value|^Value"),
    QStringLiteral("M <Name|<iv01000000_SN0001|<iv01000000_SN0001|<iv01000000_SN0001|<iv01000000_SN0001"),
    QStringLiteral("M <Sampling Date/Time|<1 Mar 2024 (After Lunch break)  to |<1 Mar 2024 (After Lunch break)  to |<1 Mar 2024 (After Lunch break)  to |<1 Mar 2024 (After Lunch break)  to "),
    QStringLiteral("M <Serial No.|<SN0001|<SN0001|<SN0001|<SN0001"),
    QStringLiteral("M <Station ID|<----------------|<----------------|<----------------|<----------------"),
    QStringLiteral("M <User ID|<----------------|<----------------|<----------------|<----------------"),
    QStringLiteral("M <-----|<-----|<-----|<-----|<-----"),
    QStringLiteral("M <Interval Time (sec)|<60|<60|<60|<60"),
    QStringLiteral("- <Gas(FullScale)|^GAS0(25.0vol%)#|^----(---)#|^----(---)#|^----(---)#"),
    QStringLiteral("- <Avg|^15.0 vol%|^-----|^-----|^-----"),
    QStringLiteral("- <Max|^-----|^-----|^-----|^-----"),
    QStringLiteral("- <Max Date/Time|<*****|<-----|<-----|<-----"),
    QStringLiteral("- <Min|^*****|^-----|^*****|^*****"),
    QStringLiteral("- <Min Date/Time|<*****|<-----|<*****|<*****"),
    QStringLiteral("- <Warning|^-----|^-----|^-----|^-----"),
    QStringLiteral("- <Alarm|^-----|^-----|^-----|^-----"),
    QStringLiteral("- <STEL|^*****|^*****|^-----|^-----"),
    QStringLiteral("- <TWA|^*****|^*****|^-----|^-----")
};

// Same header rows as IntervalGrid, with Alarm Date/Time for the time. A single Value row stands
// in place of the Avg, Max and Min rows.
inline const QStringList AlarmTrendGrid{
    QStringLiteral("M ^Property|^Value|^Value|^Value|^Value"),
    QStringLiteral("M <Name|<al01003000_SN0001|<al01003000_SN0001|<al01003000_SN0001|<al01003000_SN0001"),
    QStringLiteral("M <Alarm Date/Time|<1 Mar 2024 00:30:00|<1 Mar 2024 00:30:00|<1 Mar 2024 00:30:00|<1 Mar 2024 00:30:00"),
    QStringLiteral("M <Serial No.|<SN0001|<SN0001|<SN0001|<SN0001"),
    QStringLiteral("M <Station ID|<ST01|<ST01|<ST01|<ST01"),
    QStringLiteral("M <User ID|<USER01|<USER01|<USER01|<USER01"),
    QStringLiteral("M <Data Count|<720|<720|<720|<720"),
    QStringLiteral("M <Interval Time (sec)|<60|<60|<60|<60"),
    QStringLiteral("- <Gas(FullScale)|^GAS0(25.0vol%)#|^GAS1(25.0vol%)#|^GAS2(25.0vol%)#|^GAS3(25.0vol%)#"),
    QStringLiteral("- <Value|^OVER|^OVER|^OVER|^OVER"),
    QStringLiteral("- <Warning|^19.5 vol%|^19.5 vol%|^19.5 vol%|^19.5 vol%"),
    QStringLiteral("- <Alarm|^18.0 vol%|^18.0 vol%|^18.0 vol%|^18.0 vol%"),
    QStringLiteral("- <STEL|^*****|^*****|^*****|^*****"),
    QStringLiteral("- <TWA|^*****|^*****|^*****|^*****")
};

// No row merges here. Each stored calibration takes one row per gas slot, five here, followed by
// an empty separator row, newest first. The total row puts the count in the Before column and
// "Datas" in the After column; the count of 5 exceeds the two blocks listed.
inline const QStringList CalibrationGrid{
    QStringLiteral("- ^DateTime|^Gas|^Before|^After"),
    QStringLiteral("- <25 Mar 2024 10:04:00|<GAS0(25.0vol%)|^20.4 vol%|^21.3 vol%"),
    QStringLiteral("- <25 Mar 2024 10:04:00|<GAS1(25.0vol%)|^20.5 vol%|^21.4 vol%"),
    QStringLiteral("- <25 Mar 2024 10:04:00|<GAS2(25.0vol%)|^20.6 vol%|^21.5 vol%"),
    QStringLiteral("- <25 Mar 2024 10:04:00|<GAS3(25.0vol%)|^-----|^-----"),
    QStringLiteral("- <25 Mar 2024 10:04:00|<GAS4(25.0vol%)|^-----|^-----"),
    QStringLiteral("- <|<|^|^"),
    QStringLiteral("- <24 Mar 2024 10:03:00|<GAS0(25.0vol%)|^20.3 vol%|^21.2 vol%"),
    QStringLiteral("- <24 Mar 2024 10:03:00|<GAS1(25.0vol%)|^20.4 vol%|^21.3 vol%"),
    QStringLiteral("- <24 Mar 2024 10:03:00|<GAS2(25.0vol%)|^20.5 vol%|^21.4 vol%"),
    QStringLiteral("- <24 Mar 2024 10:03:00|<GAS3(25.0vol%)|^-----|^-----"),
    QStringLiteral("- <24 Mar 2024 10:03:00|<GAS4(25.0vol%)|^-----|^-----"),
    QStringLiteral("- <|<|^|^"),
    QStringLiteral("- <...|<Total|^5|^Datas")
};

// Unlike CalibrationGrid, the date appears only on a block's first gas row, and empty values read
// "----- " with a trailing space. The total row leaves the Judge cell empty.
inline const QStringList BumpGrid{
    QStringLiteral("- ^DateTime|^Gas|^Test Result|^Concentration|^Judge"),
    QStringLiteral("- <28 Mar 2024 08:11:00|<GAS0(25.0vol%)|^35.1 vol%|^35.2 vol%|^PASS"),
    QStringLiteral("- <|<GAS1(25.0vol%)|^35.1 vol%|^35.2 vol%|^PASS"),
    QStringLiteral("- <|<GAS2(25.0vol%)|^35.1 vol%|^35.2 vol%|^PASS"),
    QStringLiteral("- <|<GAS3(25.0vol%)|^----- |^----- |^-----"),
    QStringLiteral("- <|<GAS4(25.0vol%)|^----- |^----- |^-----"),
    QStringLiteral("- <|<|^|^|^"),
    QStringLiteral("- <28 Mar 2024 07:43:00|<GAS0(25.0vol%)|^32.3 vol%|^32.4 vol%|^PASS"),
    QStringLiteral("- <|<GAS1(25.0vol%)|^32.3 vol%|^32.4 vol%|^PASS"),
    QStringLiteral("- <|<GAS2(25.0vol%)|^32.3 vol%|^32.4 vol%|^PASS"),
    QStringLiteral("- <|<GAS3(25.0vol%)|^----- |^----- |^-----"),
    QStringLiteral("- <|<GAS4(25.0vol%)|^----- |^----- |^-----"),
    QStringLiteral("- <|<|^|^|^"),
    QStringLiteral("- <...|<Total|^256|^Datas|^")
};

// The two rows of "-----" stand where IntervalGrid has Data Count and Interval Time. The only
// per-gas row is Concentration.
inline const QStringList SnapshotGrid{
    QStringLiteral("M ^Property|^Value|^Value|^Value|^Value"),
    QStringLiteral("M <Name|<ss01000000_SN0001|<ss01000000_SN0001|<ss01000000_SN0001|<ss01000000_SN0001"),
    QStringLiteral("M <Sampling Date/Time|<1 Mar 2024|<1 Mar 2024|<1 Mar 2024|<1 Mar 2024"),
    QStringLiteral("M <Serial No.|<SN0001|<SN0001|<SN0001|<SN0001"),
    QStringLiteral("M <Station ID|<ST01|<ST01|<ST01|<ST01"),
    QStringLiteral("M <User ID|<USER01|<USER01|<USER01|<USER01"),
    QStringLiteral("M <-----|<-----|<-----|<-----|<-----"),
    QStringLiteral("M <-----|<-----|<-----|<-----|<-----"),
    QStringLiteral("- <Gas(FullScale)|^GAS0(25.0vol%)#|^GAS1(25.0vol%)#|^GAS2(25.0vol%)#|^GAS3(25.0vol%)#"),
    QStringLiteral("- <Concentration|^20.0 vol%|^20.1 vol%|^20.2 vol%|^20.3 vol%")
};

// A single value column holding one gas, GAS3, whose reading sits in a PEAK row.
inline const QStringList LeakGrid{
    QStringLiteral("M ^Property|^Value"),
    QStringLiteral("M <Name|<lk09141000_SN0001"),
    QStringLiteral("M <Sampling Date/Time|<9 Mar 2024 14:10:00"),
    QStringLiteral("M <Serial No.|<SN0001"),
    QStringLiteral("M <Station ID|<ST01"),
    QStringLiteral("M <User ID|<USER01"),
    QStringLiteral("M <-----|<-----"),
    QStringLiteral("M <-----|<-----"),
    QStringLiteral("- <Gas(FullScale)|^GAS3(25.0vol%)#"),
    QStringLiteral("- <PEAK|^12.3 vol%")
};

// Unlike the other lists, every cell here, Event included, is left aligned. A "Body" gas cell and
// events prefixed with "-" appear as plain text, and the count and "Datas" share one cell in the
// total row.
inline const QStringList AlarmEventGrid{
    QStringLiteral("- ^DateTime|^Gas|^Event"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS2(25.0vol%)|<OVER"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS1(25.0vol%)|<TWA"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS0(25.0vol%)|<STEL"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS4(25.0vol%)|<ALARM"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<Body|<WARNING"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS2(25.0vol%)|<NORMAL"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS1(25.0vol%)|<-OVER"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS0(25.0vol%)|<-TWA"),
    QStringLiteral("- <|<|<"),
    QStringLiteral("- <...|<Total|<1792 Datas")
};

// Matches AlarmEventGrid row for row except the Gas/Body caption, so the two views must differ
// only in that header.
inline const QStringList TroubleEventGrid{
    QStringLiteral("- ^DateTime|^Gas/Body|^Event"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS2(25.0vol%)|<OVER"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS1(25.0vol%)|<TWA"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS0(25.0vol%)|<STEL"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS4(25.0vol%)|<ALARM"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<Body|<WARNING"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS2(25.0vol%)|<NORMAL"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS1(25.0vol%)|<-OVER"),
    QStringLiteral("- <25 Sep 2024 20:44:00|<GAS0(25.0vol%)|<-TWA"),
    QStringLiteral("- <|<|<"),
    QStringLiteral("- <...|<Total|<1792 Datas")
};

// Entries run newest first, with ON and OFF alternating. The total row joins "Total 256 Datas"
// into one cell after "...", where the other lists put Total in a cell of its own.
inline const QStringList PowerEventGrid{
    QStringLiteral("- ^DateTime|^Power"),
    QStringLiteral("- <11 Feb 2024 15:00:00|<ON"),
    QStringLiteral("- <11 Feb 2024 14:00:00|<OFF"),
    QStringLiteral("- <11 Feb 2024 13:00:00|<ON"),
    QStringLiteral("- <11 Feb 2024 12:00:00|<OFF"),
    QStringLiteral("- <11 Feb 2024 11:00:00|<ON"),
    QStringLiteral("- <11 Feb 2024 10:00:00|<OFF"),
    QStringLiteral("- <11 Feb 2024 09:00:00|<ON"),
    QStringLiteral("- <11 Feb 2024 08:00:00|<OFF"),
    QStringLiteral("- <|<"),
    QStringLiteral("- <...|<Total 256 Datas")
};

} // namespace goldens
