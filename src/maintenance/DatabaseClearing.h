#pragma once

#include "archive/PersonnelDatabase.h"

class QWidget;

// "清空数据库": after the warning, empties the operation log, the persons, the departments
// and the recycle bin at once. True when the tables were emptied: the lists must then be
// refilled. Photo copies and exported files stay on disk. The boxes belong to `owner`.
bool ClearDatabase(PersonnelDatabase& database, QWidget& owner);
