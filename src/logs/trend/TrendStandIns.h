#pragma once
// STAND-IN, to be replaced: private copies of the value-text routines whose
// owner (the texts helper, modGasCommon) has not landed them yet. Swap each
// for the shared one when it lands and delete this file.
#include <QString>
#include <QtGlobal>

namespace trendlocal {

// Status code of a status index byte: -102.. as the detector counts them.
qint16 IndexToStatusCode(int index);
// Ratio word of a %LEL channel.
float DecodeRawValue(qint32 raw);
// The display text of a value or status code with the given decimals.
QString ValueToText(float value, int decimals);

} // namespace trendlocal
