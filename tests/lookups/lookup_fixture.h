#pragma once

// A company session for the lookups, a small entry form wired as the
// program's entry forms are (code box, "..." button, label), and the steps
// a person takes in the search grid.

#include "core/parameters/parametros_gerais.h"
#include "lookups/janelas_registos.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/units.h"
#include "pricing/calculos.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace wd::test {

// An entry form with one code field: the box's LostFocus checks the code
// (Mostra_Browse false), the "..." button browses (true), each call with
// fresh variables, as the program's forms call a lookup. What the last call
// left in strSQL_Adicional and Mostra_Browse is kept for the test.
class FormularioPesquisa : public forms::Form {
public:
    static constexpr const char *FormName = "frmTestePesquisa";
    using Membro = std::function<void(QLineEdit &txt, QLabel &lbl, bool &mostra, QString &sql)>;

    FormularioPesquisa() : Form(QString::fromLatin1(FormName))
    {
        setCaption(QStringLiteral("Teste de Pesquisa"));
        auto *grid = new QGridLayout(this);
        auto *titulo = new QLabel(QStringLiteral("Código"), this);
        txtCodigo = new QLineEdit(this);
        txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
        cmdCodigo = new QPushButton(QStringLiteral("..."), this);
        cmdCodigo->setObjectName(QStringLiteral("cmdCodigo"));
        cmdCodigo->setFocusPolicy(Qt::NoFocus);
        cmdCodigo->setFixedWidth(forms::twipsToPixels(375));
        lblCodigo = new QLabel(this);
        lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
        lblCodigo->setFrameShape(QFrame::Panel);
        lblCodigo->setFrameShadow(QFrame::Sunken);
        auto *tituloSeguinte = new QLabel(QStringLiteral("Observações"), this);
        txtSeguinte = new QLineEdit(this);
        txtSeguinte->setObjectName(QStringLiteral("txtSeguinte"));
        grid->addWidget(titulo, 0, 0);
        grid->addWidget(txtCodigo, 0, 1);
        grid->addWidget(cmdCodigo, 0, 2);
        grid->addWidget(lblCodigo, 0, 3);
        grid->addWidget(tituloSeguinte, 1, 0);
        grid->addWidget(txtSeguinte, 1, 1, 1, 3);
        grid->setColumnStretch(3, 1);
        forms::resizeTwips(*this, 7200, 1200);
        forms::onLostFocus(txtCodigo, [this] { chama(false); });
        forms::onClick(cmdCodigo, [this] { chama(true); });
    }

    void setMembro(Membro membro) { m_membro = std::move(membro); }

    QLineEdit *txtCodigo;
    QPushButton *cmdCodigo;
    QLabel *lblCodigo;
    QLineEdit *txtSeguinte;
    QString ultimoSqlAdicional;
    bool ultimoMostraBrowse = false;
    int chamadas = 0;

private:
    void chama(bool mostra)
    {
        if (!m_membro)
            return;
        QString sql;
        ++chamadas;
        m_membro(*txtCodigo, *lblCodigo, mostra, sql);
        ultimoSqlAdicional = sql;
        ultimoMostraBrowse = mostra;
    }
    Membro m_membro;
};

// What the grid showed when it opened.
struct GrelhaVista {
    bool aberta = false;
    QStringList codigos;   // the first column, row by row
    QString chave;
    QString campo;         // the chosen search field's caption
    QString caption;
    QString consulta;
    QStringList campos;    // the search fields offered
};

// The box, label and variables a test hands a lookup member when it calls it
// straight, as a form's code does.
struct ChamadaDirecta {
    QLineEdit txt;
    QLabel lbl;
    bool mostra = false;
    QString sql;
    void prepara(const QString &texto, bool mostrar = false, const QString &etiqueta = QStringLiteral("antes"))
    {
        txt.setText(texto);
        lbl.setText(etiqueta);
        mostra = mostrar;
        sql.clear();
    }
};

class LookupTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        pricing::registerConverteCodigoProduto(engine());
        ui::searchGridServices() = {};
        ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        ui::searchGridServices().saveIgnoreAccents = [](bool) {};
        lookups::janelasRegistos() = {};
        parametrosGerais() = ParametrosGerais();
    }
    void TearDown() override
    {
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::searchGridServices() = {};
        lookups::janelasRegistos() = {};
        parametrosGerais() = ParametrosGerais();
        CompanySessionTest::TearDown();
    }

    lookups::PesquisaTabelas &pt() { return lookups::gPesquisaTabelas(); }

    // The next grid: what it shows goes to `vista`, then `pessoa` acts in it.
    void esperaGrelha(GrelhaVista &vista, std::function<void(ui::WPesquisaNOVA &)> pessoa)
    {
        prompts().expectWindow(QString::fromLatin1(ui::WPesquisaNOVA::FormName), [&vista, pessoa](QWidget &w) {
            auto &grelha = static_cast<ui::WPesquisaNOVA &>(w);
            QApplication::setActiveWindow(&grelha);
            QCoreApplication::processEvents();
            vista.aberta = true;
            for (int i = 1; i <= grelha.lista()->itemCount(); ++i)
                vista.codigos << grelha.lista()->text(i);
            vista.chave = grelha.control<QLineEdit>(QStringLiteral("txtChave"))->text();
            auto *campos = grelha.control<QComboBox>(QStringLiteral("cboCampos"));
            vista.campo = campos->currentText();
            for (int i = 0; i < campos->count(); ++i)
                vista.campos << campos->itemText(i);
            vista.caption = grelha.caption();
            vista.consulta = grelha.lastQuery();
            pessoa(grelha);
        });
    }
    static void escolhe(ui::WPesquisaNOVA &grelha, int item)
    {
        auto *lista = grelha.lista();
        const QRect r = lista->visualRect(lista->model()->index(item - 1, 1));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    static void fecha(ui::WPesquisaNOVA &grelha)
    {
        QTest::mouseClick(grelha.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
    }
    // Ticks the rows (multiple selection) and chooses.
    static void marca(ui::WPesquisaNOVA &grelha, const QList<int> &itens)
    {
        for (int item : itens)
            grelha.lista()->setChecked(item, true);
        QTest::mouseClick(grelha.control<QPushButton>(QStringLiteral("cmdSelecionar")), Qt::LeftButton);
    }

    // The entry form, shown and active, calling `membro`.
    FormularioPesquisa &formulario(FormularioPesquisa::Membro membro)
    {
        auto &f = forms::global<FormularioPesquisa>();
        f.setMembro(std::move(membro));
        f.showForm();
        showActive(f);
        return f;
    }
    // A person types in the code box and leaves it with Tab.
    static void escreveESai(FormularioPesquisa &f, const QString &texto)
    {
        showActive(f);
        focusOn(f.txtCodigo);
        f.txtCodigo->clear();
        typeText(f.txtCodigo, texto);
        QTest::keyClick(f.txtCodigo, Qt::Key_Tab);
        settle();
    }
    // A person types a known code and leaves: the box and label show its row;
    // then an unknown one: the critical refusal box, and both cleared.
    void aceitaERecusa(FormularioPesquisa &f, const char *escrito, const char *caixa, const char *etiqueta,
                       const char *mensagem, const char *desconhecido)
    {
        f.lblCodigo->clear();

        escreveESai(f, QString::fromUtf8(escrito));
        EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(caixa));
        EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(etiqueta));

        prompts().expectMessage(QString::fromUtf8(mensagem), forms::vbOK);
        escreveESai(f, QString::fromUtf8(desconhecido));
        ASSERT_FALSE(prompts().records().isEmpty());
        const auto &r = prompts().records().last();
        EXPECT_EQ(r.text, QString::fromUtf8(mensagem));
        EXPECT_EQ(r.style, forms::vbCritical);
        EXPECT_EQ(f.txtCodigo->text(), QString());
        EXPECT_EQ(f.lblCodigo->text(), QString());
    }
    // A person types and clicks "...".
    static void escreveEProcura(FormularioPesquisa &f, const QString &texto)
    {
        showActive(f);
        focusOn(f.txtCodigo);
        f.txtCodigo->clear();
        typeText(f.txtCodigo, texto);
        QTest::mouseClick(f.cmdCodigo, Qt::LeftButton);
        settle();
    }
};

} // namespace wd::test
