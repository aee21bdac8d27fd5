#pragma once

#include "subrecords/SubrecordModule.h"

// What the three change logs share as list modules: no add and no edit; a delete removes the
// log row (by its id) and nothing else; query, refresh, export, print and template design.
namespace ChangeLog {
// The common part of a log's descriptor; the log adds its columns and search items.
SubrecordModule build(const char* table, const char* listWindow, const char* caption, const char* searchDialog,
    const char* searchGroup, const char* right, const char* noun, const char* exportNoun, const char* templateFile);
// The log table joined with baseinfo so that each log row is listed once even when several
// records (resigned and current) share its number; resignedOnly links resigned records only.
QString linkedOnce(const QString& table, bool resignedOnly = false);
} // namespace ChangeLog
