#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct MaterialClass {
    QString code; // "4", or "4-1" for a sub-class
    QString name;

    bool isSubClass() const;
    // 类号 as the catalogue writes it: 一 … 十 for a class, "4-1" for a sub-class.
    QString numeral() const;
};

// 1 … 99 in Chinese numerals (一, 十, 十一, 二十一); other text as it is.
QString chineseNumeral(const QString& number);

// What a page row says about its image; the image itself is in the page store.
struct MaterialPage {
    qint64 id = 0;
    int position = 0; // 1, 2, ... within its material
    QString object;
    QString sha256;
    qint64 bytes = 0;
    int width = 0;
    int height = 0;
    int dpi = 0;
    QString colour; // 彩色, 灰度, 黑白
    QString format; // JPEG, PNG
    int rotation = 0; // 0, 90, 180, 270: shown turned, stored as scanned
};

struct Material {
    qint64 id = 0;
    QString bid;
    QString classCode;
    int copy = 0; // 份号 within the class
    QString name; // 材料名称
    QString formedOn; // 材料形成时间
    int pageCount = 0; // 页数 as the clerk counted the paper
    QString remark; // 备注
    qint64 version = 0; // counted up by every change of the row, whoever makes it
    QList<MaterialPage> pages;

    // 顺序号: 类号-份号, e.g. "4-1-2".
    QString number() const;
};

// What a clerk enters for a material.
struct MaterialDraft {
    QString classCode;
    QString name;
    QString formedOn;
    int pageCount = 0;
    QString remark;
};

// A page read from a file, before it is stored.
struct PageDraft {
    QByteArray image; // the encoded image as kept (JPEG and PNG as read; other pages as PNG)
    QString format;
    int width = 0;
    int height = 0;
    int dpi = 0;
    QString colour;
};
