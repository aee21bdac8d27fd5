#pragma once

#include "personnelfile/MaterialTypes.h"

#include <QImage>
#include <QList>
#include <QString>

class Database;
class PageStore;

// Each person's file of materials: its materials in their classes, numbered 类号-份号 without
// gaps, and the pages of each. Every change is one transaction recorded in the history, the
// page rows carrying the SHA-256 of what the page store keeps. Lists read page rows, never
// a page's image. Refusals throw MaterialRefused; the engine's errors DbError.
class PersonnelFile {
public:
    static QList<MaterialClass> classes(Database& db);
    // The name of the person the file belongs to (a current employee before a resigned one).
    static QString personName(Database& db, const QString& bid);
    // The person's materials in class order and then by 份号, each with its pages in order.
    static QList<Material> materials(Database& db, const QString& bid);
    static Material material(Database& db, qint64 id);

    // Why a material cannot be kept as drafted with this many pages (empty: it can).
    static QString problem(Database& db, const MaterialDraft& draft, int pages);

    // Adds the material at the end of its class; returns its id.
    static qint64 add(
        Database& db, PageStore& store, const QString& bid, const MaterialDraft& draft, const QList<PageDraft>& pages);
    // Changes what the clerk entered; a new class moves the material to the end of that class.
    // Refused when the material changed since it was read at readVersion (another clerk).
    static void update(Database& db, qint64 id, const MaterialDraft& draft, qint64 readVersion);
    // Puts the material at 份号 `copy` of the class (counted from 1) and renumbers both classes.
    static void move(Database& db, qint64 id, const QString& classCode, int copy);
    static void remove(Database& db, PageStore& store, qint64 id);

    static void addPages(Database& db, PageStore& store, qint64 materialId, const QList<PageDraft>& pages);
    // Puts the page at `position` of its material (counted from 1).
    static void movePage(Database& db, qint64 pageId, int position);
    // Turns the page's view by quarter turns clockwise (negative: anticlockwise); the image
    // itself is kept as scanned.
    static void rotatePage(Database& db, qint64 pageId, int quarterTurns);
    static void removePage(Database& db, PageStore& store, qint64 pageId);

    // The page's image, turned as recorded. Throws DbError when the stored page is damaged.
    static QImage pageImage(PageStore& store, const MaterialPage& page);
    // The page made small to fit the box, turned as recorded (decoded at the small size where
    // the format allows, so a screen of them comes quickly). Held in memory only.
    static QImage thumbnail(PageStore& store, const MaterialPage& page, const QSize& box);
};
