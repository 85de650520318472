// The right to alter a concluded occurrence: a button right of the entry
// form, kept in acessos under the form's key, created granting when missing
// and shown in the rights editor.

#include "ocorrencia_fixture.h"

#include "platform/app_info.h"
#include "platform/forms/tree_view.h"
#include "startup/access/acessos.h"
#include "startup/access/frm_acessos.h"

namespace ocorrencia_test {
namespace {

using namespace wd::test;

// The key is the application name, the form's name, its caption and the button's name, joined
// without separators. It must match the form's own key letter by letter, or the rows written here
// would have no effect.
QString chaveBotao(const char *botao)
{
    return wd::appName() + QStringLiteral("frmMovOcorrenciasINSRegisto de Ocorrências") + QString::fromLatin1(botao);
}

TEST_F(OcorrenciaForm, AConcludedOccurrenceOpensForViewingOnlyWithoutTheRight)
{
    struct Caso {
        const char *utilizador;
        int direito; // -1: no row
        bool concluida;
        const char *modo;
    };
    // The right counts for user 02 on a concluded occurrence: 0 gives "V", while 1 or no row gives
    // "A". An open occurrence ignores it, and users 00 and 01 may alter even with a stored 0.
    const Caso casos[] = {
        {"02", 0, true, "V"},  {"02", 1, true, "A"},  {"02", -1, true, "A"}, {"02", 0, false, "A"},
        {"00", 0, true, "A"},  {"01", 0, true, "A"},
    };
    const qint32 aberta = ocorrencia(QStringLiteral("0000000007"));
    const qint32 concluida = ocorrencia(QStringLiteral("0000000008"), QStringLiteral("2024-02-21"));
    for (const Caso &k : casos) {
        // Opening a form creates missing rights, so the rows of the previous case are removed
        // before each one.
        exec(QStringLiteral("delete from acessos"));
        wd::gUtilizador() = QString::fromLatin1(k.utilizador);
        if (k.direito >= 0)
            exec(QStringLiteral("insert into acessos (Utilizador,Chave,Value) values ('%1','%2',%3)")
                     .arg(wd::gUtilizador(), chaveBotao("cmdPermiteAltProcConcluido"))
                     .arg(k.direito));
        FrmMovOcorrenciasINS &f = abre(k.concluida ? concluida : aberta, QStringLiteral("A"));
        const QString caso = QStringLiteral("%1 %2 %3").arg(k.utilizador).arg(k.direito).arg(k.concluida);
        EXPECT_EQ(f.modo(), QString::fromLatin1(k.modo)) << caso.toStdString();
        EXPECT_EQ(c(f, "cmdGravar")->isEnabled(), QString::fromLatin1(k.modo) == QLatin1String("A"))
            << caso.toStdString();
    }
}

TEST_F(OcorrenciaForm, AMissingButtonRightIsCreatedGrantingAndTheEditorShowsIt)
{
    wd::gUtilizador() = QStringLiteral("02");
    // One right is stored as refused and the other is left out, so a single opening shows both
    // what is kept and what is created.
    exec(QStringLiteral("insert into acessos (Utilizador,Chave,Value) values ('02','%1',0)")
             .arg(chaveBotao("cmdGravar")));
    FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
    EXPECT_FALSE(c(f, "cmdGravar")->isEnabled());
    EXPECT_TRUE(c(f, "cmdPermiteAltProcConcluido")->isEnabled());
    // The missing row appears with 1, and the stored 0 is not overwritten.
    EXPECT_EQ(rows(QStringLiteral("select Chave,Value from acessos where Utilizador='02' order by Chave")),
              (QList<QStringList>{{chaveBotao("cmdGravar"), "0"}, {chaveBotao("cmdPermiteAltProcConcluido"), "1"}}));
    // The reserved users get no rows.
    wd::gUtilizador() = QStringLiteral("00");
    abre(0, QStringLiteral("N"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from acessos where Utilizador='00'")).at(0).at(0),
              QStringLiteral("0"));

    // The rights editor lists the form's buttons under its caption, as stored.
    wd::startup::frmAcessos::Utilizador(QStringLiteral("02"));
    auto &editor = wd::forms::global<wd::startup::FrmAcessos>();
    editor.showForm();
    settle();
    auto *arvore = editor.findChild<wd::forms::TreeView *>();
    ASSERT_NE(arvore, nullptr);
    QMap<QString, bool> nos;
    // Nodes are counted from 1. They are gathered by key, so their position in the tree does not
    // matter.
    for (int n = 1; n <= arvore->nodeCount(); ++n)
        nos.insert(arvore->nodeKey(n), arvore->isNodeChecked(n));
    // A map answers false for a key it lacks, so the refused button must first be shown to exist.
    ASSERT_TRUE(nos.contains(chaveBotao("cmdGravar")));
    EXPECT_FALSE(nos.value(chaveBotao("cmdGravar")));
    EXPECT_TRUE(nos.value(chaveBotao("cmdPermiteAltProcConcluido")));
}

} // namespace
} // namespace ocorrencia_test
