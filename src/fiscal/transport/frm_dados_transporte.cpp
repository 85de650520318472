#include "fiscal/transport/frm_dados_transporte.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/control_events.h"
#include "platform/forms/run_time.h"
#include "printing/windows/background_window.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace wd::fiscal {

namespace frm_dados_transporte_cpp {

QLineEdit *caixa(QWidget *pai, const QString &nome, int comprimento)
{
    auto *t = new QLineEdit(pai);
    t->setObjectName(nome);
    if (comprimento > 0)
        t->setMaxLength(comprimento);
    forms::setTag(t, QStringLiteral("1"));
    return t;
}

// A box sized to hold its longest text, with room for the frame.
void larguraPara(QLineEdit *t, const QString &maior)
{
    t->setFixedWidth(t->fontMetrics().horizontalAdvance(maior) + 14);
}

QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QPushButton *reticencias(QWidget *pai, const QString &nome)
{
    QPushButton *b = botao(pai, nome, QStringLiteral("..."));
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return b;
}

QLabel *etiqueta(QWidget *pai, const QString &texto, const QString &nome = {})
{
    auto *l = new QLabel(texto, pai);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

// The name beside a code box: a sunken panel that takes the room left.
QLabel *painelNome(QWidget *pai, const QString &nome)
{
    QLabel *l = etiqueta(pai, QString(), nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Viana do Castelo")) + 8);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

// Hidden controls keep their room, so that the dialog's size never changes.
void guardaEspaco(QWidget *w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

void troca(QLineEdit *a, QLineEdit *b)
{
    const QString guardado = a->text();
    a->setText(b->text());
    b->setText(guardado);
    a->setCursorPosition(0);
    b->setCursorPosition(0);
}

QHBoxLayout *emLinha(std::initializer_list<QWidget *> ws, bool estica = false)
{
    auto *h = new QHBoxLayout;
    for (QWidget *w : ws)
        h->addWidget(w, estica && qobject_cast<QLabel *>(w) ? 1 : 0);
    if (!estica)
        h->addStretch();
    return h;
}

// The number its leading digits make ("002" is 2, "" and "000" are 0).
long valorInicial(const QString &texto)
{
    const QString t = texto.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLong();
}

} // namespace frm_dados_transporte_cpp

using namespace frm_dados_transporte_cpp;

DialogoDadosTransporte::DialogoDadosTransporte() : Form(QString::fromLatin1(FormName))
{
    setCaption(QString::fromLatin1(Caption));
    setFixedDialogStyle();
    // No close box: the dialog is left by saving (or, when offered, cancelling).
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    constroi();
    liga();
}

QGroupBox *DialogoDadosTransporte::constroiLugar(const char *nomeFrame, const char *titulo, const char *prefixo,
                                                 CaixasLugar &c)
{
    auto *f = new QGroupBox(QString::fromUtf8(titulo), this);
    f->setObjectName(QString::fromLatin1(nomeFrame));
    const QString p = QString::fromLatin1(prefixo);
    c.ArmazemDescricao = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_ArmazemDescricao"), 50);
    c.Localizacao = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_Localizacao"), 30);
    c.CodPostal = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_CodPostal"), 0);
    c.cmdCodPostal = reticencias(f, QStringLiteral("cmd") + p + QStringLiteral("_CodPostal"));
    c.lblCodPostal = painelNome(f, QStringLiteral("lbl") + p + QStringLiteral("_CodPostal"));
    c.Rua = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_Rua"), 50);
    c.Policia = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_Policia"), 10);
    c.Morada = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_Morada"), 50);
    c.Localidade = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_Localidade"), 50);
    c.Distrito = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_Distrito"), 50);
    c.Pais = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_Pais"), 0);
    c.Pais->setText(QStringLiteral("PT"));
    c.cmdPais = reticencias(f, QStringLiteral("cmd") + p + QStringLiteral("_Pais"));
    c.lblPais = painelNome(f, QStringLiteral("lbl") + p + QStringLiteral("_Pais"));
    c.EntregaID = caixa(f, QStringLiteral("txt") + p + QStringLiteral("_EntregaID"), 255);

    larguraPara(c.CodPostal, QStringLiteral("0000-000 W"));
    larguraPara(c.Pais, QStringLiteral("WWW"));
    larguraPara(c.Localizacao, QStringLiteral("Desconhecido WWWWW"));
    larguraPara(c.Policia, QStringLiteral("0000 WW"));

    auto *g = new QGridLayout(f);
    g->setColumnStretch(1, 1);
    int linha = 0;
    if (&c == &descarga) {
        cmdOutrasMoradas = botao(f, QStringLiteral("cmdOutrasMoradas"),
                                 QStringLiteral("<<  OUTRAS MORADAS PARA TRANSPORTE  >>"));
        cmdOutrasMoradas->setVisible(false);
        guardaEspaco(cmdOutrasMoradas);
        g->addWidget(cmdOutrasMoradas, linha++, 0, 1, 3);
    }
    g->addWidget(etiqueta(f, QString::fromUtf8("Armazém / Localização")), linha, 0);
    g->addWidget(c.ArmazemDescricao, linha, 1);
    g->addWidget(c.Localizacao, linha++, 2);
    g->addWidget(etiqueta(f, QString::fromUtf8("Código Postal")), linha, 0);
    g->addLayout(emLinha({c.CodPostal, c.cmdCodPostal, c.lblCodPostal}, true), linha++, 1, 1, 2);
    g->addWidget(etiqueta(f, QString::fromUtf8("Rua / Nº de Polícia")), linha, 0);
    // The street takes the room the door number leaves.
    g->addLayout(emLinha({c.Rua, c.Policia}, true), linha++, 1, 1, 2);
    g->addWidget(etiqueta(f, QStringLiteral("Morada")), linha, 0);
    g->addWidget(c.Morada, linha++, 1, 1, 2);
    g->addWidget(etiqueta(f, QStringLiteral("Localidade")), linha, 0);
    g->addWidget(c.Localidade, linha++, 1, 1, 2);
    g->addWidget(etiqueta(f, QString::fromUtf8("Distrito / País")), linha, 0);
    g->addWidget(c.Distrito, linha, 1);
    g->addLayout(emLinha({c.Pais, c.cmdPais}), linha++, 2);
    g->addWidget(c.lblPais, linha++, 1, 1, 2);
    if (&c == &carga) {
        lblCaption_Matricula = etiqueta(f, QString::fromUtf8("Matrícula / Expedição"), QStringLiteral("lblCaption_Matricula"));
        cmbCarga_Matricula = new QComboBox(f);
        cmbCarga_Matricula->setObjectName(QStringLiteral("cmbCarga_Matricula"));
        cmbCarga_Matricula->setEditable(true);
        cmbCarga_Matricula->setInsertPolicy(QComboBox::NoInsert);
        cmbCarga_Matricula->setToolTip(QStringLiteral("Tamanho Máximo deste campo 30 Caracteres"));
        forms::setTag(cmbCarga_Matricula, QStringLiteral("1"));
        txtCarga_Expedicao = caixa(f, QStringLiteral("txtCarga_Expedicao"), 8);
        larguraPara(txtCarga_Expedicao, QStringLiteral("00000000"));
        cmdCarga_Expedicao = reticencias(f, QStringLiteral("cmdCarga_Expedicao"));
        forms::setTag(cmdCarga_Expedicao, QStringLiteral("1"));
        lblCarga_Expedicao = painelNome(f, QStringLiteral("lblCarga_Expedicao"));
        for (QWidget *w : std::initializer_list<QWidget *>{txtCarga_Expedicao, cmdCarga_Expedicao, lblCarga_Expedicao})
            guardaEspaco(w);
        g->addWidget(lblCaption_Matricula, linha, 0);
        g->addWidget(cmbCarga_Matricula, linha++, 1, 1, 2);
        g->addLayout(emLinha({txtCarga_Expedicao, cmdCarga_Expedicao, lblCarga_Expedicao}, true), linha++, 1, 1, 2);
        // The loading identifier is kept, never typed.
        c.EntregaID->setEnabled(false);
        c.EntregaID->setVisible(false);
    } else {
        // Its long caption does not widen the captions' column.
        auto *h = new QHBoxLayout;
        h->addWidget(etiqueta(f, QStringLiteral("Ident. Entrega (Op. Triangulares)")));
        h->addWidget(c.EntregaID, 1);
        g->addLayout(h, linha++, 0, 1, 3);
        // Both frames keep their rows level.
        g->setRowMinimumHeight(linha++, 0);
    }
    g->setRowStretch(linha, 1);
    return f;
}

void DialogoDadosTransporte::constroi()
{
    fraDataHora = new QGroupBox(QStringLiteral("DATA E HORA DO TRANSPORTE"), this);
    fraDataHora->setObjectName(QStringLiteral("fraDataHora"));
    txtData_Inicio = caixa(fraDataHora, QStringLiteral("txtData_Inicio"), 10);
    txtHora_Inicio = caixa(fraDataHora, QStringLiteral("txtHora_Inicio"), 5);
    txtData_Fim = caixa(fraDataHora, QStringLiteral("txtData_Fim"), 10);
    txtHora_Fim = caixa(fraDataHora, QStringLiteral("txtHora_Fim"), 5);
    lblSaft_Afecta = etiqueta(fraDataHora, QStringLiteral("O movimento representa"), QStringLiteral("lblSaft_Afecta"));
    cmbSaft_Afecta = new QComboBox(fraDataHora);
    cmbSaft_Afecta->setObjectName(QStringLiteral("cmbSaft_Afecta"));
    forms::setTag(cmbSaft_Afecta, QStringLiteral("1"));
    cmbSaft_Afecta->addItems({QString::fromUtf8("Saída de Mercadoria"), QStringLiteral("Entrada de Mercadoria")});
    guardaEspaco(lblSaft_Afecta);
    guardaEspaco(cmbSaft_Afecta);
    for (QLineEdit *t : {txtData_Inicio, txtData_Fim})
        larguraPara(t, QStringLiteral("00-00-0000"));
    for (QLineEdit *t : {txtHora_Inicio, txtHora_Fim})
        larguraPara(t, QStringLiteral("00:00"));
    {
        auto *g = new QGridLayout(fraDataHora);
        g->addWidget(etiqueta(fraDataHora, QString::fromUtf8("Data / Hora Início de transporte")), 0, 0);
        g->addLayout(emLinha({txtData_Inicio, txtHora_Inicio}), 0, 1);
        g->addWidget(etiqueta(fraDataHora, QStringLiteral("Data / Hora Fim de Transporte")), 1, 0);
        g->addLayout(emLinha({txtData_Fim, txtHora_Fim}), 1, 1);
        g->addWidget(lblSaft_Afecta, 2, 0);
        g->addLayout(emLinha({cmbSaft_Afecta}), 2, 1);
    }

    fraDatasEntrega = new QGroupBox(QString::fromUtf8("DATA DE ENTREGA / RECEPÇÃO"), this);
    fraDatasEntrega->setObjectName(QStringLiteral("fraDatasEntrega"));
    txtData_Recepcao = caixa(fraDatasEntrega, QStringLiteral("txtData_Recepcao"), 10);
    txtData_Entrega = caixa(fraDatasEntrega, QStringLiteral("txtData_Entrega"), 10);
    for (QLineEdit *t : {txtData_Recepcao, txtData_Entrega})
        larguraPara(t, QStringLiteral("00-00-0000"));
    {
        auto *g = new QGridLayout(fraDatasEntrega);
        g->addWidget(etiqueta(fraDatasEntrega, QString::fromUtf8("Data da Recepção")), 0, 0);
        g->addLayout(emLinha({txtData_Recepcao}), 0, 1);
        g->addWidget(etiqueta(fraDatasEntrega, QStringLiteral("Data da Entrega")), 1, 0);
        g->addLayout(emLinha({txtData_Entrega}), 1, 1);
        g->setRowStretch(2, 1);
    }

    fraCarga = constroiLugar("fraCarga", "LOCAL DE CARGA", "Carga", carga);
    fraDescarga = constroiLugar("fraDescarga", "LOCAL DE DESCARGA", "Descarga", descarga);

    cmdInverter = botao(this, QStringLiteral("cmdInverter"), QStringLiteral("Inverter Carga com Descarga"));
    cmdGravar = botao(this, QStringLiteral("cmdGravar"), QStringLiteral("&Gravar"));
    cmdCancelar = botao(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    for (QPushButton *b : {cmdInverter, cmdGravar, cmdCancelar}) {
        forms::setTag(b, QStringLiteral("1"));
        guardaEspaco(b);
    }
    cmdCancelar->setVisible(false);
    const int larguraBotao = cmdGravar->fontMetrics().horizontalAdvance(QStringLiteral("&Cancelar")) + 40;
    cmdGravar->setMinimumWidth(larguraBotao);
    cmdCancelar->setMinimumWidth(larguraBotao);

    auto *cima = new QHBoxLayout;
    cima->addWidget(fraDataHora, 1);
    cima->addWidget(fraDatasEntrega);
    auto *lugares = new QHBoxLayout;
    lugares->addWidget(fraCarga, 1);
    lugares->addWidget(fraDescarga, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdInverter);
    botoes->addStretch();
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(cima);
    tudo->addLayout(lugares);
    tudo->addLayout(botoes);

    QWidget *ordem[] = {txtData_Inicio,
                        txtHora_Inicio,
                        txtData_Fim,
                        txtHora_Fim,
                        cmbSaft_Afecta,
                        txtData_Recepcao,
                        txtData_Entrega,
                        carga.ArmazemDescricao,
                        carga.Localizacao,
                        carga.CodPostal,
                        carga.cmdCodPostal,
                        carga.Rua,
                        carga.Policia,
                        carga.Morada,
                        carga.Localidade,
                        carga.Distrito,
                        carga.Pais,
                        carga.cmdPais,
                        cmbCarga_Matricula,
                        txtCarga_Expedicao,
                        cmdCarga_Expedicao,
                        cmdOutrasMoradas,
                        descarga.ArmazemDescricao,
                        descarga.Localizacao,
                        descarga.CodPostal,
                        descarga.cmdCodPostal,
                        descarga.Rua,
                        descarga.Policia,
                        descarga.Morada,
                        descarga.Localidade,
                        descarga.Distrito,
                        descarga.Pais,
                        descarga.cmdPais,
                        descarga.EntregaID,
                        cmdInverter,
                        cmdGravar,
                        cmdCancelar};
    for (std::size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);

    // Every dialog is built alike: its size is worked out once for the font,
    // style and screen it is built with (a silent save is never shown).
    static QHash<QString, QSize> tamanhos;
    const QString chave = font().key() + u'|' + style()->name() + u'|' + QString::number(logicalDpiX()) + u'|'
                          + QString::number(logicalDpiY());
    auto tamanho = tamanhos.constFind(chave);
    if (tamanho == tamanhos.constEnd()) {
        resize(sizeHint());
        tamanho = tamanhos.insert(chave, size());
    } else {
        resize(*tamanho);
    }
    setFixedSize(*tamanho);
}

void DialogoDadosTransporte::liga()
{
    auto &pesquisa = lookups::gPesquisaTabelas();
    forms::onLostFocus(carga.CodPostal, [this] { txtCarga_CodPostal_LostFocus(); });
    forms::onLostFocus(descarga.CodPostal, [this] { txtDescarga_CodPostal_LostFocus(); });
    forms::onLostFocus(carga.Pais, [this] { txtCarga_Pais_LostFocus(); });
    forms::onLostFocus(descarga.Pais, [this] { txtDescarga_Pais_LostFocus(); });
    forms::onLostFocus(txtCarga_Expedicao, [this, &pesquisa] {
        pesquisa.Expedicoes(txtCarga_Expedicao, lblCarga_Expedicao, false, QString(), QString());
    });
    for (QLineEdit *data : {txtData_Inicio, txtData_Fim, txtData_Recepcao, txtData_Entrega})
        forms::onLostFocus(data, [data] { data->setText(rules::Formata_Texto_Data(*data)); });
    forms::onLostFocus(txtHora_Inicio, [this] { txtHora_Inicio_LostFocus(); });
    forms::onLostFocus(txtHora_Fim, [this] { txtHora_Fim_LostFocus(); });
    for (CaixasLugar *c : {&carga, &descarga}) {
        forms::onClick(c->cmdCodPostal, [c, &pesquisa] { pesquisa.TabPostal(c->CodPostal, c->lblCodPostal, true, QString(), QString()); });
        forms::onClick(c->cmdPais, [c, &pesquisa] { pesquisa.TabPais(c->Pais, c->lblPais, true, QString(), QString()); });
    }
    forms::onClick(cmdCarga_Expedicao, [this, &pesquisa] {
        pesquisa.Expedicoes(txtCarga_Expedicao, lblCarga_Expedicao, true, QString(), QString());
    });
    for (QLineEdit *t : findChildren<QLineEdit *>())
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onClick(cmdInverter, [this] {
        if (fraCarga->isEnabled() && fraDescarga->isEnabled())
            InverteCargas();
    });
    forms::onClick(cmdOutrasMoradas, [this] { outrasMoradas(); });
    forms::onClick(cmdGravar, [this] { gravar(); });
    forms::onClick(cmdCancelar, [this] { hide(); });
}

void DialogoDadosTransporte::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
}

void DialogoDadosTransporte::onDeactivate()
{
    passo([] { printing::sendBackgroundPictureBehind(); });
}

void DialogoDadosTransporte::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void DialogoDadosTransporte::codPostal(CaixasLugar &c)
{
    passo([&] { lookups::gPesquisaTabelas().TabPostal(c.CodPostal, c.lblCodPostal, false, QString(), QString()); });
    passo([&] {
        if (c.Distrito->text().trimmed().isEmpty() && !c.CodPostal->text().trimmed().isEmpty())
            c.Distrito->setText(LeCampoTabela(QStringLiteral("TabPostal"), QStringLiteral("Distrito"),
                                              QStringLiteral("Codigo"), c.CodPostal->text(), QString(), m_conn));
    });
}

void DialogoDadosTransporte::txtCarga_CodPostal_LostFocus() { codPostal(carga); }
void DialogoDadosTransporte::txtDescarga_CodPostal_LostFocus() { codPostal(descarga); }

void DialogoDadosTransporte::txtCarga_Pais_LostFocus()
{
    passo([&] { lookups::gPesquisaTabelas().TabPais(carga.Pais, carga.lblPais, false, QString(), QString()); });
}

void DialogoDadosTransporte::txtDescarga_Pais_LostFocus()
{
    passo([&] { lookups::gPesquisaTabelas().TabPais(descarga.Pais, descarga.lblPais, false, QString(), QString()); });
}

void DialogoDadosTransporte::txtHora_Inicio_LostFocus()
{
    QString hora = txtHora_Inicio->text();
    txtHora_Inicio->setText(Ravo::FormataHora(hora));
}

void DialogoDadosTransporte::txtHora_Fim_LostFocus()
{
    QString hora = txtHora_Fim->text();
    if (!hora.trimmed().isEmpty())
        txtHora_Fim->setText(Ravo::FormataHora(hora));
}

void DialogoDadosTransporte::InverteCargas()
{
    std::swap(m_armazemCarga, m_armazemDescarga);
    troca(carga.ArmazemDescricao, descarga.ArmazemDescricao);
    troca(carga.Localizacao, descarga.Localizacao);
    troca(carga.CodPostal, descarga.CodPostal);
    auto &pesquisa = lookups::gPesquisaTabelas();
    passo([&] { pesquisa.TabPostal(carga.CodPostal, carga.lblCodPostal, false, QString(), QString()); });
    passo([&] { pesquisa.TabPostal(descarga.CodPostal, descarga.lblCodPostal, false, QString(), QString()); });
    troca(carga.Rua, descarga.Rua);
    troca(carga.Policia, descarga.Policia);
    troca(carga.Morada, descarga.Morada);
    troca(carga.Localidade, descarga.Localidade);
    troca(carga.Distrito, descarga.Distrito);
    troca(carga.Pais, descarga.Pais);
    txtCarga_Pais_LostFocus();
    txtDescarga_Pais_LostFocus();
    if (cmbSaft_Afecta->currentIndex() >= 0)
        cmbSaft_Afecta->setCurrentIndex(cmbSaft_Afecta->currentIndex() == 0 ? 1 : 0);
}

void DialogoDadosTransporte::outrasMoradas()
{
    passo([&] { descarga.ArmazemDescricao->setFocus(Qt::OtherFocusReason); });
    QString codigo;
    passo([&] { codigo = gRavo().Ver_se_Existe_Outras_Moradas_STR(m_cliFor, m_terceiro, QStringLiteral("T")); });
    // The record's own address ("000") is never taken from here.
    if (valorInicial(codigo) <= 0)
        return;
    QString deferencia, morada, local, codPostal, telefone, fax, rua, policia;
    passo([&] {
        gRavo().Morada_Terceiro(m_cliFor, m_terceiro, deferencia, codigo, morada, local, codPostal, telefone, fax, rua,
                                policia);
    });
    for (QLineEdit *t : {descarga.CodPostal, descarga.Rua, descarga.Policia, descarga.Morada, descarga.Localidade,
                         descarga.Distrito})
        t->clear();
    descarga.lblCodPostal->clear();
    descarga.CodPostal->setText(codPostal);
    txtDescarga_CodPostal_LostFocus();
    descarga.Rua->setText(rua);
    descarga.Policia->setText(policia);
    descarga.Morada->setText(morada);
    descarga.Localidade->setText(local);
    descarga.CodPostal->update();
}

void DialogoDadosTransporte::gravar()
{
    txtHora_Inicio_LostFocus();
    txtHora_Fim_LostFocus();
    forms::doEvents();
    GravaDadosTransporte();
}

} // namespace wd::fiscal
