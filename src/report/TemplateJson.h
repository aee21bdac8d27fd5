#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QPageSize>

class ReportTemplate;
struct ReportBand;
struct ReportObject;

// The pieces of the template file. Optional keys with their default values are left out,
// so a file stays short enough to read and compare by eye.
namespace TemplateJson {
void readPage(const QJsonObject& json, ReportTemplate& into);
QJsonObject writePage(const ReportTemplate& from);
ReportBand readBand(const QJsonObject& json);
QJsonObject writeBand(const ReportBand& band);
ReportObject readObject(const QJsonObject& json);
QJsonObject writeObject(const ReportObject& object);
// Papers a template may name.
QList<QPageSize::PageSizeId> papers();
} // namespace TemplateJson
