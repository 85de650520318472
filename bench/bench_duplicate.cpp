// The product duplication's run: 2,000 copies of one product through the
// window against 2,000 INSERT ... SELECT and UPDATE pairs (with the same
// check that the next code is free) issued directly in one transaction on
// one connection.

#include "bench_company.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "records/products/frm_duplica_produtos.h"
#include "ui/controls/inteiro.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int copyCount = 2000;

int copiesMade()
{
    wd::ado::Recordset rs = wd::gConnEmpresa().Execute(QStringLiteral("Select count(*) from Produtos Where NumRegisto>1"));
    const int n = rs(0).Value().toLong();
    rs.Close();
    return n;
}

void removeCopies() { wd::gConnEmpresa().Execute(QStringLiteral("Delete from Produtos Where NumRegisto>1")); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(QStringLiteral("BENCH"), engine);
    wd::gServidor() = QStringLiteral("BENCH");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("x");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::gUtilizador() = QStringLiteral("01");
    wd::gConnEmpresa().Execute(QString::fromUtf8(
        "insert into Produtos (Codigo,Descricao,DescricaoBorvan,CodigoProForneceExterno,CodigoProForneceLocal,"
        "Situacao,Grupo,PrecoVenda1,Observa) values ('1','Parafuso M8','Inox','EXT','LOC','A','007',1.25,'Caixa')"));

    class AnswerOk : public wd::forms::PromptAnswerer {
    public:
        int answerMessage(const wd::forms::Prompt &) override { return 1; }
        void answerWindow(const wd::forms::Prompt &prompt) override { prompt.window->hide(); }
    } answerer;
    wd::forms::PromptService::instance().setAnswerer(&answerer);

    auto &window = wd::forms::global<wd::records::frmDuplicaProdutos>();
    window.showForm();
    auto ours = [&] {
        removeCopies();
        window.txtProduto()->setText(QStringLiteral("1"));
        window.txtProdutoNovo()->setText(QStringLiteral("100000"));
        window.txtProdutoNovoDescricao()->setText(QStringLiteral("Parafuso"));
        window.txtIncrementador()->setText(QStringLiteral("1"));
        window.optAdd_DescricaoPro()->setChecked(true);
        window.eintQuantidade()->setValor(wd::Currency::fromInt(copyCount));
        window.cmdCriarProdutos()->click();
    };

    // The columns the copy takes, read once (as the window's copy reads them each time).
    QStringList columns;
    {
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from Produtos Where 1=0"), wd::gConnEmpresa(), wd::ado::adOpenForwardOnly,
                wd::ado::adLockReadOnly);
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const QString name = rs(i).Name();
            if (name.compare(QLatin1String("NumRegisto"), Qt::CaseInsensitive) != 0
                && name.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) != 0)
                columns << name;
        }
        rs.Close();
    }
    const QString list = columns.join(u',');
    auto reference = [&] {
        removeCopies();
        wd::ado::Connection &conn = wd::gConnEmpresa();
        conn.BeginTrans();
        wd::ado::Command update;
        update.setActiveConnection(conn);
        update.setCommandText(QStringLiteral("Update Produtos set Codigo=?,CodigoProForneceExterno=?,"
                                             "CodigoProForneceLocal=?,Descricao=? Where NumRegisto=?"));
        for (const char *name : {"Codigo", "Externo", "Local", "Descricao"})
            update.Parameters().Append(update.CreateParameter(QString::fromLatin1(name), wd::ado::adVarChar,
                                                              wd::ado::adParamInput, 50, wd::Variant(QString())));
        update.Parameters().Append(update.CreateParameter(QStringLiteral("NumRegisto"), wd::ado::adInteger,
                                                          wd::ado::adParamInput, 4, wd::Variant(0)));
        wd::ado::Command exists;
        exists.setActiveConnection(conn);
        exists.setCommandText(QStringLiteral("Select NumRegisto from Produtos Where Codigo=?"));
        exists.Parameters().Append(exists.CreateParameter(QStringLiteral("Codigo"), wd::ado::adVarChar,
                                                          wd::ado::adParamInput, 15, wd::Variant(QString())));
        const QString copy = QStringLiteral("Insert Into Produtos (") + list + QStringLiteral(") Select ") + list
                             + QStringLiteral(" From Produtos Where NumRegisto=1; "
                                              "Select Convert(int, SCOPE_IDENTITY())");
        for (int i = 0; i < copyCount; ++i) {
            wd::ado::Recordset made = conn.Execute(copy);
            const qint32 record = made(0).Value().toLong();
            made.Close();
            const QString code = QString::number(100000 + i);
            update.Parameters().Item(0).setValue(wd::Variant(code));
            update.Parameters().Item(1).setValue(wd::Variant(code));
            update.Parameters().Item(2).setValue(wd::Variant(code));
            update.Parameters().Item(3).setValue(wd::Variant(QStringLiteral("Parafuso") + QString::number(1 + i)));
            update.Parameters().Item(4).setValue(wd::Variant(record));
            update.Execute();
            exists.Parameters().Item(0).setValue(wd::Variant(QString::number(100001 + i)));
            wd::ado::Recordset next = exists.Execute();
            next.Close();
        }
        conn.CommitTrans();
    };
    ours();
    const int oursCopies = copiesMade();
    reference();
    const int referenceCopies = copiesMade();
    if (oursCopies != copyCount || referenceCopies != copyCount) {
        std::fprintf(stderr, "duplication: %d copies through the window, %d directly\n", oursCopies, referenceCopies);
        return 1;
    }
    wd::bench::compare("records.duplicate_2000", 5, ours, reference, "copies=2000");
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::forms::FormRegistry::instance().clear();
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(QStringLiteral("BENCH"));
    return 0;
}
