#pragma once
// "Création de requêtes": the developer's aid that writes the source text of
// an INSERT or UPDATE statement for a table of the company database, from a
// template file and from the "X" control names of the form that opened it
// or the table's field names. It runs no statement: the text is to copy.
// The table list and fields are read through a read-only database component
// of its own on the open company's file; the main window's "db" is left as
// it is, since other forms hold data sets on it.

#include <QStringList>
#include <memory>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/list_box.h"
#include "platform/ui/text_controls.h"
#include "tools/sql_generator.h"

class QHBoxLayout;
class TKLDDatabase;

class TFrmEcrSql : public ui::Form {
    Q_OBJECT
public:
    TFrmEcrSql();
    ~TFrmEcrSql() override;

    // Empties the proposed list and adds Noms, in their order.
    void Proposer(const QStringList &Noms);

    ui::ComboBox *CbxTables;
    ui::ListBox *LstProposes, *LstExclus, *LstChamps;
    ui::Label *LblNbProposes, *LblNbChamps, *LblAttention;
    ui::RadioButton *RbtInsert, *RbtUpdate;
    ui::Memo *MemoRq;
    ui::Button *BtnConversion, *BtnRetirer, *BtnAjouter, *BtnMonter, *BtnDescendre, *BtnM, *BtnSemi, *BtnVide,
        *BtnCplt;

    void CbxTablesChange();
    void BtnConversionClick() { Ecrire(SourceNoms::Controles); }
    void BtnSemiClick() { Ecrire(SourceNoms::ChampsSemi); }
    void BtnVideClick() { Ecrire(SourceNoms::ChampsVide); }
    void BtnCpltClick() { Ecrire(SourceNoms::ChampsComplet); }
    void BtnMClick();
    void BtnRetirerClick();
    void BtnAjouterClick();
    void BtnMonterClick() { Deplacer(-1); }
    void BtnDescendreClick() { Deplacer(1); }

protected:
    void FormShow() override;

private:
    void CreerListes(QHBoxLayout &Milieu);
    void CreerRequete(QHBoxLayout &Milieu);
    // Points the generator's own component at the open company's file.
    TKLDDatabase &Base();
    void Ecrire(SourceNoms Source);
    void Deplacer(int Pas);
    void MajCompteurs();
    static QStringList Lignes(const ui::ListBox &List);

    std::unique_ptr<TKLDDatabase> FBase;
};

// The instance kept for the run, made at start-up with the developer option.
extern TFrmEcrSql *FrmEcrSql;
