/*
 * Shows the products as a tree and acts on the one that is double-clicked. Each showing clears the
 * tree, reads the rows through Principal's shared qQuery4, has ArborescenceProduits turn them into
 * nested nodes and copies these into the widget. AppliquerRequete sets RetourClic and Cible, which
 * decide what a double-click does, so it must run before the first one.
 */
#include "products/frm_ex_tree.h"

#include <QVBoxLayout>

#include "app/core/values/field_text.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/pick_targets.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/ui/buttons.h"
#include "platform/ui/form_builders.h"
#include "platform/ui/tree.h"
#include "products/openers.h"
#include "products/product_tree.h"

using namespace Qt::Literals::StringLiterals;

TFrmExTree::TFrmExTree()
{
    SetCaption(u"Arborescence produits"_s);
    resize(560, 620);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ui::ButtonRow(this, {{&sSpeedButton1, {u"sSpeedButton1"_s, u"Abandon"_s}},
                                           {&sSpeedButton2, {u"sSpeedButton2"_s, u"Valider"_s}}}));
    VirtualStringTree1 = new ui::Tree(this, u"VirtualStringTree1"_s);
    layout->addWidget(VirtualStringTree1, 1);

    sSpeedButton1->OnClick = [this] { Close(); };
    VirtualStringTree1->OnDblClick = [this] { VirtualStringTree1DblClick(); };
}

void TFrmExTree::FormShow()
{
    // Without this, showing the form again would add a second root beside the first.
    VirtualStringTree1->ClearNodes();
    RecupInfoBddPrTsl();
}

void TFrmExTree::RecupInfoBddPrTsl()
{
    // The rows are copied out first, so the shared query is closed again before the tree is built.
    std::vector<TLignePrdtArbre> lignes;
    try {
        TKLDQuery &q = *Principal->qQuery4;
        q.Close();
        q.SetSQLText(RequeteArborescenceProduits().toStdString());
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            lignes.push_back({TexteChamp(q.Fields(0)), TexteChamp(q.Fields(1)), TexteChamp(q.Fields(2)), TexteChamp(q.Fields(3)),
                              TexteChamp(q.Fields(4)), TexteChamp(q.Fields(5))});
        q.Close();
    } catch (const SilentAbort &) {
        // Caught ahead of the general handler, so that an abort already under way passes on
        // without the loading message.
        throw;
    } catch (const std::exception &) {
        Principal->qQuery4->Close();
        ui::ShowMessage(u"erreur chargement TrVw"_s);
        ui::Abort();
    }
    const TNoeudArbre racine = ArborescenceProduits(lignes);
    VirtualStringTree1->setUpdatesEnabled(false);
    Ajouter(nullptr, racine);
    VirtualStringTree1->setUpdatesEnabled(true);
    VirtualStringTree1->topLevelItem(0)->setExpanded(true);
}

// Depth first: a node is added before its children, because they need its item as their parent.
void TFrmExTree::Ajouter(QTreeWidgetItem *Parent, const TNoeudArbre &Noeud)
{
    QTreeWidgetItem *n = VirtualStringTree1->AddNode(Parent, Noeud.Texte, Noeud.IdProduit);
    for (const TNoeudArbre &enfant : Noeud.Enfants)
        Ajouter(n, enfant);
}

void TFrmExTree::VirtualStringTree1DblClick()
{
    const int id = ui::Tree::NodeData(VirtualStringTree1->Selected());
    // Only nodes carrying a positive product number react; on others the tree stays open.
    if (id <= 0)
        return;
    try {
        if (RetourClic == u"L"_s) {
            if (Cible)
                Cible->RecevoirProduit(QString::number(id));
        } else if (RetourClic == u"M"_s) {
            // The card's failure closes the tree as well.
            try {
                const TOuvertureListeProduits fiche{TModeProduits::Modification, true, TSaisieListe::Modification,
                                                    {}, {}, id};
                TFormOpeners::Instance().Open(*Principal, produits::FormePrincipale, TFormRequest::Remise(fiche));
            } catch (...) {
            }
        }
        Close();
    } catch (...) {
        // A failure while handing the product over skips Close, so the tree stays open for another
        // choice.
        ui::Abort();
    }
}

void TFrmExTree::AppliquerRequete(const TFormRequest &Requete)
{
    RetourClic = Requete.value(arborescence::RetourClic);
    // The cast gives null when the request's target takes no products; a double-click under "L"
    // then just closes the tree.
    Cible = dynamic_cast<TProductPickTarget *>(Requete.Cible);
}
