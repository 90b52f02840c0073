#pragma once
// The main window's commands. A command is named by its handler
// ("QBtnAClick"); every menu item, navigation item, tile and button that does
// the same thing runs the same command, so that it behaves the same from
// every surface. Most commands open one form through the opener table with
// fixed request fields; the others run steps of their own (a check, a
// message, a popup menu) before opening their form, or instead of one.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/core/openers/form_openers.h"

class QWidget;

struct TCommande {
    QString Nom;
    // The form the command opens and the request fields set on it; empty
    // for a command that needs no form of another subsystem.
    QString Forme;
    TFormRequest Requete;
    // Steps of its own; null: the command opens Forme with Requete. Steps
    // that open a form name it in Forme, so that the command is available
    // only once the form is, and their usual request in Requete. Source is
    // the control the command came from (a popup menu opens over it).
    std::function<void(TPrincipal &, QWidget *Source)> Etapes;
    // The commands of the popup menu, chooser form or tile page that is all
    // the command opens: it is available while one of them is.
    QStringList Menu;
};

// Every command of the main window, in one table.
const std::vector<TCommande> &Commandes();
const TCommande *TrouverCommande(const QString &Nom);
// A command is available when it exists, its form, if it has one, is
// registered and, when it only leads to other commands, one of them is
// available; the controls of an unavailable command are disabled.
bool CommandeDisponible(const QString &Nom);
// Runs a command; an unavailable one does nothing.
void ExecuterCommande(TPrincipal &Principal, const QString &Nom, QWidget *Source = nullptr);
