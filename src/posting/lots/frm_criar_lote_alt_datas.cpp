/*
 * Shows a modal dialog that collects a manufacture date and an expiry date for one product lot and
 * hands them back as one joined text; it writes nothing to the database. AlterarDatas_str drives
 * it: it clears the accept flag, fills in the product and then the lot, and blocks in the modal
 * show. The labels and boxes hold the working state, so aceita reads codes and dates back from
 * them and checks the dates against the stored lot. Accepting hides the form with its boxes still
 * readable, while cancelling unloads it, and m_aceite tells the two endings apart.
 */
#include "posting/lots/frm_criar_lote_alt_datas.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "rules/listview/text_completion.h"
#include "platform/forms/run_time.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace wd::posting {

namespace frm_criar_lote_alt_datas_cpp {

struct Lote {
    QString descricao;
    // Kept as Variants so that aceita can tell a Null date from a stored one.
    Variant dataFabrico, dataValidade;
};

// The TabLotes row of the product and lot; none without one or on an error.
std::optional<Lote> leLote(const QString &produto, const QString &codigo)
{
    try {
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("Select Descricao, DataFabrico, DataValidade From TabLotes With (NoLock) Where Produto=")
            + db::sqlQuote(produto) + QStringLiteral(" and Codigo=") + db::sqlQuote(codigo));
        if (rs.Eof())
            return std::nullopt;
        Lote l{rs(0).Value().toStringOrEmpty(), rs(1).Value(), rs(2).Value()};
        rs.Close();
        return l;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace frm_criar_lote_alt_datas_cpp

frmCriarLoteAltDatas::frmCriarLoteAltDatas() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromUtf16(Caption));
    setFixedDialogStyle();
    setKeyPreview(true);
    auto painel = [this](const char *nome) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto caixa = [this](const char *nome) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setMaxLength(10);
        t->setAlignment(Qt::AlignCenter);
        // onKeyPress hands this tag of the focused control to ControlEnter; the label panels carry
        // none.
        forms::setTag(t, QStringLiteral("1"));
        return t;
    };
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Stops a Qt dialog from clicking a button when Enter is pressed in a date box.
        b->setAutoDefault(false);
        forms::setTag(b, QStringLiteral("1"));
        return b;
    };
    lblProdutoCodigo = painel("lblProdutoCodigo");
    lblProdutoDescricao = painel("lblProdutoDescricao");
    lblLoteCodigo = painel("lblLoteCodigo");
    lblLoteDescricao = painel("lblLoteDescricao");
    txtDataFabrico = caixa("txtDataFabrico");
    txtDataValidade = caixa("txtDataValidade");
    cmGravar = botao("cmGravar", QStringLiteral("&Aceitar"));
    cmdCancelar = botao("cmdCancelar", QStringLiteral("&Cancelar"));
    for (QLabel *l : {lblProdutoCodigo, lblLoteCodigo})
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWW")));
    for (QLabel *l : {lblProdutoDescricao, lblLoteDescricao})
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, u'W')) * 3 / 4);
    for (QLineEdit *t : {txtDataFabrico, txtDataValidade})
        t->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) + 12);

    auto *grelha = new QGridLayout(this);
    grelha->addWidget(new QLabel(QStringLiteral("Produto   ------>"), this), 0, 0);
    grelha->addWidget(lblProdutoCodigo, 0, 1);
    grelha->addWidget(lblProdutoDescricao, 0, 2, 1, 3);
    grelha->addWidget(new QLabel(QStringLiteral("Lote -------------->"), this), 1, 0);
    grelha->addWidget(lblLoteCodigo, 1, 1);
    grelha->addWidget(lblLoteDescricao, 1, 2, 1, 3);
    auto *datas = new QHBoxLayout;
    datas->addWidget(new QLabel(QStringLiteral("Data Fabrico"), this));
    datas->addWidget(txtDataFabrico);
    datas->addSpacing(16);
    datas->addWidget(new QLabel(QStringLiteral("Data Validade"), this));
    datas->addWidget(txtDataValidade);
    datas->addStretch();
    grelha->addLayout(datas, 2, 0, 1, 5);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmGravar);
    botoes->addWidget(cmdCancelar);
    grelha->addLayout(botoes, 3, 0, 1, 5);
    setTabOrder(txtDataFabrico, txtDataValidade);
    setTabOrder(txtDataValidade, cmGravar);
    setTabOrder(cmGravar, cmdCancelar);

    for (QLineEdit *t : {txtDataFabrico, txtDataValidade}) {
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
        // Leaving a box rewrites its text, so once the focus has moved on aceita reads the
        // formatted date and not the raw typing.
        forms::onLostFocus(t, [t] { t->setText(rules::Formata_Texto_Data(*t)); });
    }
    connect(cmGravar, &QPushButton::clicked, this, [this] { aceita(); });
    // m_aceite stays false on this path, which makes AlterarDatas_str return an empty text.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { unload(); });
    // Comes last because the size hint is computed from the widgets already in the layout.
    setFixedSize(sizeHint());
}

void frmCriarLoteAltDatas::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
}

void frmCriarLoteAltDatas::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmCriarLoteAltDatas::onDeactivate()
{
    if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
        imagem->setZOrder(1);
}

void frmCriarLoteAltDatas::defineProduto(const QString &codigo)
{
    lblProdutoCodigo->setText(codigo);
    ado::Connection conn = gConnEmpresa();
    lblProdutoDescricao->setText(
        LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("descricao"), QStringLiteral("Codigo"), codigo, QString(), conn));
}

// Needs defineProduto to have run, because the lookup takes the product code from its label. The
// lot code is shown even when no row is found.
void frmCriarLoteAltDatas::defineLote(const QString &codigo)
{
    lblLoteCodigo->setText(codigo);
    const auto lote = frm_criar_lote_alt_datas_cpp::leLote(lblProdutoCodigo->text(), codigo);
    if (!lote)
        return;
    lblLoteDescricao->setText(lote->descricao);
    // GData turns the stored text into the display form, "2025-03-01" into "01-03-2025"; PData
    // goes the other way when the dates are compared or returned.
    txtDataFabrico->setText(gEDiv().GData(lote->dataFabrico.toStringOrEmpty()));
    txtDataValidade->setText(gEDiv().GData(lote->dataValidade.toStringOrEmpty()));
}

// Each refusal returns with the dialog still open, so the user can correct the entry or cancel.
void frmCriarLoteAltDatas::aceita()
{
    if (lblProdutoCodigo->text().isEmpty()) {
        forms::msgBox(QStringLiteral("Lote sem o Produto Definido!"), forms::vbCritical);
        return;
    }
    if (lblLoteCodigo->text().isEmpty()) {
        forms::msgBox(QStringLiteral("Sem Código de Lote!"), forms::vbCritical);
        return;
    }
    // The first empty box takes the focus without a message. Both dates are compulsory because the
    // result joins them with no separator, and a missing one would break its fixed length.
    for (QLineEdit *t : {txtDataFabrico, txtDataValidade})
        if (t->text().isEmpty()) {
            t->setFocus();
            return;
        }
    // The lot is read again here instead of being remembered from defineLote, so a row added while
    // the dialog was open counts too. With "2025-03-01" stored, a box showing "01-03-2025" passes
    // and "02-03-2025" is refused.
    if (const auto lote = frm_criar_lote_alt_datas_cpp::leLote(lblProdutoCodigo->text(), lblLoteCodigo->text())) {
        // A stored date that is Null is not a different one.
        const auto difere = [](const Variant &guardada, const QLineEdit *t) {
            return !guardada.isNull() && guardada.toStringOrEmpty() != gEDiv().PData(t->text());
        };
        if (difere(lote->dataFabrico, txtDataFabrico) || difere(lote->dataValidade, txtDataValidade)) {
            forms::msgBox(QStringLiteral("Não pode alterar as datas de um lote já existente."), forms::vbExclamation);
            return;
        }
    }
    m_aceite = true;
    // Hidden and not unloaded, because AlterarDatas_str still has to read the two boxes after the
    // modal show returns.
    hide();
}

QString frmCriarLoteAltDatas::AlterarDatas_str(const QString &strLote, const QString &strProduto)
{
    frmCriarLoteAltDatas &f = forms::global<frmCriarLoteAltDatas>();
    // Becomes null if the form is deleted during the modal show, when f would dangle; hence the
    // test of form before its flag.
    QPointer<frmCriarLoteAltDatas> form = &f;
    // A true left on the shared instance by an earlier call would make a cancelled dialog return
    // dates.
    f.m_aceite = false;
    f.defineProduto(strProduto);
    f.defineLote(strLote);
    f.showForm(forms::ShowMode::Modal);
    if (!form || !form->m_aceite)
        return {};
    // Manufacture date first: 2025-03-01 and 2026-03-01 give "2025-03-012026-03-01", which a
    // caller can split after the tenth character.
    const QString datas = gEDiv().PData(form->txtDataFabrico->text()) + gEDiv().PData(form->txtDataValidade->text());
    // Unloaded once read: a dialog kept loaded would show this lot's
    // description and dates for the next lot, which fills nothing when new.
    form->unload();
    return datas;
}

} // namespace wd::posting
