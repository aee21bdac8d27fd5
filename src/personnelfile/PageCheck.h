#pragma once

#include <QList>
#include <QString>

class Database;
class PageStore;

// A page whose stored bytes are not those its row (and so the history) recorded: changed,
// exchanged or deleted outside the program.
struct PageFault {
    QString bid;
    QString material; // 顺序号 and 材料名称
    int position = 0;
    bool missing = false;
    QString message() const;
};

class PageCheck {
public:
    // Compares the SHA-256 of every stored page with its row's; reads every page, so it
    // belongs to the full check, not to a start.
    static QList<PageFault> run(Database& db, PageStore& store);
};
