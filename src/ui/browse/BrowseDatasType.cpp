/*
 * Stores the model name and passes it to the alarm record, making that record if needed.
 */
#include "ui/browse/BrowseDatasType.h"

void BrowseDatasType::setModelName(const QString &name)
{
    m_modelName = name;
    Alarm().setModelName(name);
}
