#pragma once

#include "personnelfile/MaterialTypes.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QListWidget;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

// One person's file of materials: the tree of classes, materials and pages, the selected
// material's pages as thumbnails (dragged to reorder) and the selected page at fit-width or
// at a zoom. The window holds no SQL: every change goes through PersonnelFile.
class PersonnelFileWindow : public QDialog {
    Q_OBJECT
public:
    PersonnelFileWindow(const QString& bid, QWidget* parent = nullptr);

    // The page shown, as shown (turned); null when no page is selected.
    QImage shownPage() const;
    // Width of the shown page in pixels on the screen: the zoom in force.
    int shownWidth() const;

private:
    void buildControls();
    void followOtherClerks();
    void reload(qint64 selectMaterial = 0, qint64 selectPage = 0);
    void selectionChanged();
    void showThumbnails(const Material* material);
    void fillThumbnails(qint64 materialId, int from);
    void showPage();
    void scalePage();
    void stepPage(int step);
    bool mayEdit();

    const Material* currentMaterial() const;
    const MaterialPage* currentPage() const;

    void AddBtnClick();
    void ModifyBtnClick();
    void DeleteBtnClick();
    void moveSelected(int step);
    void rotateSelected(int quarterTurns);
    void AddPageBtnClick();
    void ScanBtnClick();
    void DeletePageBtnClick();
    void thumbnailsReordered();

    QString m_bid;
    QList<Material> m_materials;
    QTreeWidget* m_tree = nullptr;
    QListWidget* m_thumbs = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_pageInfo = nullptr;
    QImage m_image;
    double m_zoom = 0; // 0: fit the width
    bool m_reloading = false;
    bool m_thumbsStale = true; // the file was read again since the thumbnails were made
};
