// A split stopped as a kill would stop it, then the company opened again:
// every document is in exactly one of the live company and a registered
// archive, no archive file is left that the register does not name, and the
// split runs again to the end.

#include <QElapsedTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/tools/archives/year_archive_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Thrown by the stop: no handler of the split catches it, as nothing runs
// after a kill.
struct Tue {};

struct ArretCas {
    EtapePartage Etape;
    const char *Nom;
    bool Terminee; // the reopening completes it; otherwise it undoes it
};

class SplitStopTest : public YearArchiveTest, public testing::WithParamInterface<ArretCas> {};

TEST_P(SplitStopTest, TheReopeningCompletesOrUndoesItAndTellsOnce)
{
    const ArretCas c = GetParam();
    InstallerArretPartage([&](EtapePartage e) {
        if (e == c.Etape)
            throw Tue{};
    });
    EXPECT_THROW(Creer(), Tue);
    InstallerArretPartage({});
    EXPECT_TRUE(platform::FileExists(TPartageArchive(principal).CheminIntention()));

    Rouvrir();
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs().back().Text.startsWith(u"La création de l'archive « Ventes 2020 » avait été interrompue : "
                                                    u"elle a été "_s + (c.Terminee ? u"terminée"_s : u"annulée"_s)),
              true)
        << host.Dialogs().back().Text.toStdString();
    EXPECT_FALSE(platform::FileExists(TPartageArchive(principal).CheminIntention()));
    UneFoisChacun();
    EXPECT_TRUE(NonEnregistres().isEmpty()) << NonEnregistres().join(u' ').toStdString();
    EXPECT_EQ(Annees(u"TbFre"_s), c.Terminee ? u"2021"_s : u"2019,2020,2021"_s);
    // Settled once: opening again says nothing.
    Rouvrir();
    EXPECT_EQ(host.Dialogs().size(), 1u);

    // The split runs again to the end: the same one when it was undone.
    ASSERT_EQ(c.Terminee ? Creer(u"Ventes 2021"_s, u"2021"_s) : Creer(), TPartageArchive::Issue::Faite);
    UneFoisChacun();
    EXPECT_TRUE(NonEnregistres().isEmpty()) << NonEnregistres().join(u' ').toStdString();
    EXPECT_EQ(Annees(u"TbFre"_s), c.Terminee ? QString() : u"2021"_s);
}

INSTANTIATE_TEST_SUITE_P(Steps, SplitStopTest,
                         testing::Values(ArretCas{EtapePartage::Intention, "Intention", false},
                                         ArretCas{EtapePartage::CopieBase, "CopieBase", false},
                                         ArretCas{EtapePartage::CopieImp, "CopieImp", false},
                                         ArretCas{EtapePartage::CopiesTriees, "CopiesTriees", false},
                                         ArretCas{EtapePartage::Enregistree, "Enregistree", true},
                                         ArretCas{EtapePartage::DossierVide, "DossierVide", true}),
                         [](const testing::TestParamInfo<ArretCas> &i) { return std::string(i.param.Nom); });

// Real kills at random moments of the split, each followed by the reopening.
TEST_F(YearArchiveTest, RandomKillsNeverLoseOrDoubleADocument)
{
    namespace fs = std::filesystem;
    const fs::path donnees = (principal.DossChemAppliLoc + principal.DossParent).toStdString();
    const fs::path propre = donnees.string() + "-propre";
    for (TKLDDatabase *d : {principal.KLDDatabase1.get(), principal.KLDDatabase2.get(), principal.KLDDatabase3.get()})
        d->Close();
    fs::remove_all(propre);
    fs::copy(donnees, propre, fs::copy_options::recursive);
    const auto remettre = [&] {
        for (TKLDDatabase *d :
             {principal.KLDDatabase1.get(), principal.KLDDatabase2.get(), principal.KLDDatabase3.get()})
            d->Close();
        fs::remove_all(donnees);
        fs::copy(propre, donnees, fs::copy_options::recursive);
    };
    // The split in a child process, killed Tuer after it starts (never when
    // negative); its exit status and how long the split ran.
    const auto lancer = [&](std::chrono::microseconds Tuer) {
        int tube[2];
        EXPECT_EQ(pipe(tube), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(tube[0]);
            Rouvrir();
            const char parti = 1;
            if (write(tube[1], &parti, 1) != 1)
                _exit(4);
            _exit(Creer() == TPartageArchive::Issue::Faite ? 0 : 3);
        }
        close(tube[1]);
        char parti = 0;
        EXPECT_EQ(read(tube[0], &parti, 1), 1);
        close(tube[0]);
        QElapsedTimer duree;
        duree.start();
        if (Tuer.count() >= 0) {
            std::this_thread::sleep_for(Tuer);
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return std::pair{status, std::chrono::microseconds(duree.nsecsElapsed() / 1000)};
    };

    const auto [fin, split] = lancer(std::chrono::microseconds(-1));
    ASSERT_EQ(fin, 0);
    std::mt19937 hasard(99);
    std::uniform_int_distribution<std::int64_t> moment(0, split.count());

    // A kill may come after a short split has ended; the runs are bounded in
    // number, not in time, so that a slow machine runs them all.
    int tues = 0, ecarts = 0, essais = 0;
    QStringList restes;
    while (tues < 200 && essais++ < 400) {
        remettre();
        const int status = lancer(std::chrono::microseconds(moment(hasard))).first;
        if (WIFSIGNALED(status))
            ++tues;
        Rouvrir();
        if (Partout() != depart)
            ++ecarts;
        restes << NonEnregistres();
        if (platform::FileExists(TPartageArchive(principal).CheminIntention()))
            restes << u"intention"_s;
    }
    remettre();
    fs::remove_all(propre);
    EXPECT_GE(tues, 200) << "in " << essais << " runs, a split taking " << split.count() << " us";
    EXPECT_EQ(ecarts, 0);
    EXPECT_TRUE(restes.isEmpty()) << restes.join(u' ').toStdString();
}

} // namespace
