#pragma once

#include <QDateTime>
#include <QString>

// "Now" as the files the program writes carry it (the EDS times, the date in a GSDML file's
// name). Where SOURCE_DATE_EPOCH is set it stands for now, in UTC, so that two runs at two
// clock times, in any time zone, write the same bytes: the reproducible-builds convention.

// Whether SOURCE_DATE_EPOCH is unset, or a whole number of seconds since 1970 within the
// years a file can carry; false with a message naming the value otherwise.
bool checkSourceDateEpoch(QString *error);

// SOURCE_DATE_EPOCH in UTC where it is set and valid, else the local time now.
QDateTime fileTimeNow();
