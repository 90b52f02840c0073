#pragma once
// A request as the request form hands it to a routine, on the seeded
// company: the tables of the kind, the rows of its grid, and counters of the
// refreshes and closings the routine asked for.

#include <vector>

#include "app/core/values/document_kind.h"
#include "app/principal/company_opening_fixture.h"
#include "requests/request_routines.h"

class RequestTest : public SeededCompanyTest {
protected:
    int refreshes = 0;
    int closings = 0;
    QDate edition{2026, 3, 5};

    // The request's tables: purchase invoices (9) and restockings (8) as the
    // request form names them.
    static QString HeaderTable(int TypeDoc)
    {
        return TypeDoc == sortes::FactureAchat ? QStringLiteral("TbAchat")
               : TypeDoc == sortes::Reappro    ? QStringLiteral("TbReappro")
                                               : TPrincipal::NmTbDocP(static_cast<TSorteDoc>(TypeDoc));
    }
    static QString LinesTable(int TypeDoc)
    {
        return TypeDoc == sortes::FactureAchat ? QStringLiteral("TbLgAchat")
               : TypeDoc == sortes::Reappro    ? QStringLiteral("TbLgReappro")
                                               : TPrincipal::NmTbLngDocP(static_cast<TSorteDoc>(TypeDoc));
    }

    TDemandeEnCours Request(TTypeDemande TypeDde, TSorteDoc TypeDoc, std::vector<TLigneDemande> Rows, int Chosen = -1)
    {
        TDemandeEnCours d;
        d.Principal = &principal;
        d.TypeDde = TypeDde;
        d.TypeDoc = TypeDoc;
        d.IntgIdTbTiers = TypeDoc == sortes::FactureAchat ? sortes_tiers::Fournisseurs : sortes_tiers::Clients;
        d.IdTbDocs = HeaderTable(TypeDoc);
        d.IdTbLngDocs = LinesTable(TypeDoc);
        d.Lignes = std::move(Rows);
        d.LigneChoisie = Chosen;
        d.DateEdition = [this] { return edition; };
        d.Rafraichir = [this] { ++refreshes; };
        d.Fermer = [this] { ++closings; };
        return d;
    }
    static TLigneDemande Row(int IdDoc, bool Ticked = false, const QString &Statement = {})
    {
        TLigneDemande l;
        l.IdTiers = 3;
        l.IdDoc = IdDoc;
        l.Date = QStringLiteral("05/03/2026");
        l.NomTiers = QStringLiteral("Crémerie");
        l.Montant = QStringLiteral("120,00");
        l.Coche = Ticked;
        l.IdComt = Statement;
        return l;
    }
    QString One(const QString &Sql)
    {
        const QStringList v = Values(Sql);
        return v.isEmpty() ? QString() : v.join(u',');
    }
    bool Run(void (*Routine)(TDemandeEnCours &), TDemandeEnCours &d)
    {
        return Handler([&] { Routine(d); });
    }
};
