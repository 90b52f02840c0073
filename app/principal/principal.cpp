/*
 * Builds the main window and the database components it owns. Small factories create each
 * database, table and query, and a database name ties them together: a table or query made with
 * "dbImp" works on the database component given that name. The constructor then sets up the
 * reminder timers and the alert window, publishes the window in the global pointer, and builds the
 * tabs, their actions, the menus and the surfaces in that order.
 */
#include "app/principal/principal.h"

#include "app/core/services/app_settings.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/shell/shell.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/timer.h"

// Null until the constructor sets it, and null again once that window is destroyed.
TPrincipal *Principal = nullptr;

namespace {

std::unique_ptr<TKLDDatabase> Database(const char *Name, const char *DatabaseName)
{
    auto database = std::make_unique<TKLDDatabase>(nullptr, Name);
    database->SetDatabaseName(DatabaseName);
    database->SetSessionName("Default");
    database->SetExclusive(false);
    database->SetMultiUser(false);
    database->SetMaxConnections(500);
    return database;
}

std::unique_ptr<TKLDTable> Table(const char *Name, const char *DatabaseName)
{
    auto table = std::make_unique<TKLDTable>(Name);
    table->SetDatabaseName(DatabaseName);
    return table;
}

std::unique_ptr<TKLDQuery> Query(const char *Name, const char *DatabaseName)
{
    auto query = std::make_unique<TKLDQuery>(Name);
    query->SetDatabaseName(DatabaseName);
    return query;
}

} // namespace

// Members are built in the order the class declares them, not the order written here. The data
// sources take raw pointers to the queries, so the queries must stay declared before them;
// destruction in reverse order then removes the data sources first.
TPrincipal::TPrincipal()
    : KLDDatabase1(Database("KLDDatabase1", "db")), KLDDatabase2(Database("KLDDatabase2", "dbImp")),
      KLDDatabase3(Database("KLDDatabase3", "dbGlob")), tCurTable(Table("tCurTable", "db")),
      tCurTable2(Table("tCurTable2", "dbImp")), tCurTable3(Table("tCurTable3", "dbGlob")),
      qQuery(Query("qQuery", "db")), qQueryX(Query("qQueryX", "db")), qQuery3(Query("qQuery3", "db")),
      qQuery4(Query("qQuery4", "db")), qQuery5(Query("qQuery5", "db")),
      qQuery2(Query("qQuery2", "dbImp")), qQueryGlob3(Query("qQueryGlob3", "dbGlob")),
      dsQuery(std::make_unique<TKLDDataSource>(qQuery.get())),
      dsQueryX(std::make_unique<TKLDDataSource>(qQueryX.get())),
      DsQuery3(std::make_unique<TKLDDataSource>(qQuery3.get())),
      DsQuery4(std::make_unique<TKLDDataSource>(qQuery4.get())),
      DsQuery5(std::make_unique<TKLDDataSource>(qQuery5.get())),
      dsQuery2(std::make_unique<TKLDDataSource>(qQuery2.get())),
      DsQueryGlob(std::make_unique<TKLDDataSource>(qQueryGlob3.get())),
      DossRegistreLocRacine(QStringLiteral("\\Software\\vx3\\vezarorurevezadezude"))
{
    qQuery->SetRequestLive(true);
    // Both reminder timers run from the start; loading waits for a company file.
    OuvertureEventTmr = new ui::Timer(this, QStringLiteral("OuvertureEventTmr"));
    OuvertureEventTmr->OnTimer = [this] { OuvertureEventTmrTimer(OuvertureEventTmr); };
    AlarmEvent = new ui::Timer(this, QStringLiteral("AlarmEvent"));
    AlarmEvent->OnTimer = [this] { AlarmEventTimer(AlarmEvent); };
    // Enabled only after both handlers are set, so that a first tick finds its handler.
    for (ui::Timer *timer : {OuvertureEventTmr, AlarmEvent}) {
        timer->SetInterval(1000);
        timer->SetEnabled(true);
    }
    NxAlertWindow1 = new ui::AlertWindow(this, QStringLiteral("NxAlertWindow1"));
    NxAlertWindow1->SetCaption(QStringLiteral("Message - dossier"));
    Bip = [] { platform::MessageBeep(); };
    // Set before the window's contents are built, so that code run by the calls below can already
    // use the global.
    Principal = this;
    // The window keeps its own placement; every other form opens over it.
    SetPosition(Position::Designed);
    ui::Form::SetMainForm(this);
    CreationOngletsDocuments();
    CreationActionsOnglets();
    CreationMenus();
    CreationSurfaces();
}

void TPrincipal::AfficherAlerte(const QString &Texte)
{
    // The text is set first, so that the popup opens with the new message rather than the previous
    // one.
    NxAlertWindow1->SetText(Texte);
    NxAlertWindow1->Popup();
}

TPrincipal::~TPrincipal()
{
    // Cleared only if it still points here, so that destroying one window does not erase a pointer
    // to another.
    if (Principal == this)
        Principal = nullptr;
}
