#pragma once
// The links panel of the main window's lower area: the user's shortcuts to web
// sites, files and programs, rows of the company's TbLinkPpal. A click on a
// name opens the link; a click on its icon opens the link form to change or
// delete it; the last row opens the form to add one. A local program or
// script is started only on that click, and only once the user agreed.

#include <QIcon>
#include <vector>

#include "platform/ui/containers.h"
#include "platform/ui/grid.h"

class TPrincipal;

class TLinksPanel : public ui::GroupBox {
public:
    TLinksPanel(TPrincipal &Principal, QWidget *Parent);

    ui::Grid *NextGrid1; // icons: 0 spacer, 1 image, 2 link id, 3 unused
    ui::Grid *NextGrid2; // names: 0 name, 1 path, 2 link id
    // ListIco16Link: 0 the add row, 1 a link.
    std::vector<QIcon> ListIco16Link;

    // Id of the add row in column 2 of both grids.
    static const QString kIdAjout;

    void MajListeLnkPpal();
    void NextGrid1CellClick(int ACol, int ARow);
    void NextGrid2CellClick(int ACol, int ARow);
    void NextGrid1MouseMove(int ACol, int ARow);
    void NextGrid2MouseMove(int ACol, int ARow);
    void NextGrid1MouseLeave();
    void NextGrid2MouseLeave();

    // The image index of a row of NextGrid1 (-1: none).
    int ImageIndex(int ARow) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SetImageIndex(int ARow, int Index);
    // Opens the link form; UPDATE when Id is a link's id.
    void OuvrirFormulaire(const QString &Id, const QString &Nom, const QString &Chemin);
    void Surligner(ui::Grid *Grid, int ACol, int ARow, bool Souligne);
    void Restaurer(ui::Grid *Grid, int ACol, int ARow);
    // Opens a link as its path says; a local executable only once agreed.
    void Ouvrir(const QString &Chemin);

    TPrincipal &FPrincipal;
    // The highlighted cell, shared by both grids.
    ui::Grid *FGrilleSurlignee = nullptr;
    int FColSurlignee = -1;
    int FLgnSurlignee = -1;
};
