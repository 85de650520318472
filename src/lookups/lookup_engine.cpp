#include "lookups/lookup_engine.h"

#include "core/ediv/ediv.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"
#include "pricing/calculos.h"
#include "rules/ravo/ravo.h"
#include "ui/search/wpesquisa_nova.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace wd::lookups {

QString textoDe(const QWidget *controlo)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(controlo))
        return box->text();
    if (const auto *label = qobject_cast<const QLabel *>(controlo))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(controlo))
        return button->text();
    if (const auto *multi = qobject_cast<const QPlainTextEdit *>(controlo))
        return multi->toPlainText();
    return {};
}

void mudaTexto(QWidget *controlo, const QString &texto)
{
    // A box given its own text again would only be laid out again.
    if (auto *box = qobject_cast<QLineEdit *>(controlo)) {
        if (box->text() != texto)
            box->setText(texto);
    }
    else if (auto *label = qobject_cast<QLabel *>(controlo))
        label->setText(texto);
    else if (auto *button = qobject_cast<QAbstractButton *>(controlo))
        button->setText(texto);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(controlo))
        multi->setPlainText(texto);
}

Currency valorComoMostrado(const QString &texto)
{
    const RegionalSettings &regional = RegionalSettings::current();
    auto separador = [](QChar c) { return c.isNull() ? QString() : QString(c); };
    return TextoParaValor(texto, separador(regional.thousandsSeparator()), separador(regional.decimalSeparator()));
}

QList<QStringList> camposPesquisa(std::initializer_list<std::pair<const char *, const char *>> linhas)
{
    QList<QStringList> out{{}};
    for (const auto &[campo, titulo] : linhas)
        out << QStringList{QString::fromUtf8(campo), QString::fromUtf8(titulo)};
    return out;
}

QList<QStringList> camposCodigoDescricao() { return camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}}); }

std::optional<Variant> valorDaLinha(const ado::Recordset *linha, const QString &coluna)
{
    if (!linha)
        return std::nullopt;
    try {
        const Variant v = (*linha)(coluna).Value();
        if (v.isNull())
            return std::nullopt;
        return v;
    } catch (const RtError &) {
        return std::nullopt;
    }
}

QString listaCodigoDescricao(int larguraDescricao)
{
    return QStringLiteral("Código,1200/Descrição,") + QString::number(larguraDescricao) + QLatin1Char('/');
}

DefinicaoPesquisa tabelaDeCodigos(const QString &tabela, const QString &espaco, PreparacaoCodigo preparacao,
                                  const QString &mensagem, int larguraDescricao)
{
    DefinicaoPesquisa d;
    d.tabela = tabela;
    d.colunasLista = listaCodigoDescricao(larguraDescricao);
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao from ") + tabela + espaco + QStringLiteral("With (NoLock) ");
    d.validacao = QStringLiteral("Select Codigo,Descricao from ") + tabela + espaco + QStringLiteral("Where NumRegisto>0 ");
    d.campos = camposCodigoDescricao();
    d.preparacao = std::move(preparacao);
    d.mensagem = mensagem;
    return d;
}

DefinicaoPesquisa tabelaZerada(const char *nome, int largura, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), zerar(largura), QString::fromUtf8(mensagem));
}

DefinicaoPesquisa tabelaQualificada(const QString &tabela, PreparacaoCodigo preparacao, const QString &mensagem)
{
    const QString codigo = tabela + QStringLiteral(".Codigo");
    const QString descricao = tabela + QStringLiteral(".Descricao");
    DefinicaoPesquisa d;
    d.tabela = tabela;
    d.colunaCondicao = d.campoCodigo = d.campoDefeito = codigo;
    d.campoBarra = descricao;
    d.colunasLista = listaCodigoDescricao();
    d.selectGrelha = QStringLiteral("Select {distinct} ") + codigo + QLatin1Char(',') + descricao + QStringLiteral(" from ")
                     + tabela + QStringLiteral(" With (NoLock) {join}");
    d.validacao = QStringLiteral("Select {distinct} ") + codigo + QLatin1Char(',') + descricao + QStringLiteral(" from ")
                  + tabela + QStringLiteral(" {join} Where ") + tabela + QStringLiteral(".NumRegisto>0 ");
    d.campos = camposCodigoDescricao();
    d.preparacao = std::move(preparacao);
    d.mensagem = mensagem;
    return d;
}

DefinicaoPesquisa tabelaDeOutraBase(const QString &tabela, PreparacaoCodigo preparacao, const QString &mensagem)
{
    DefinicaoPesquisa d = tabelaDeCodigos(tabela, QStringLiteral(" "), std::move(preparacao), mensagem);
    d.colunasLista = QStringLiteral("Código,2000/Descrição,6200/");
    return d;
}

namespace lookup_engine_detail {

// A template's place holders replaced in one pass, so that a value put in
// is never read as a place holder itself.
QString substitui(const QString &modelo, const QList<std::pair<QString, QString>> &valores)
{
    QString out;
    out.reserve(modelo.size() + 32);
    int i = 0;
    while (i < modelo.size()) {
        bool feito = false;
        if (modelo[i] == QLatin1Char('{')) {
            for (const auto &[nome, valor] : valores) {
                if (QStringView(modelo).mid(i).startsWith(nome)) {
                    out += valor;
                    i += int(nome.size());
                    feito = true;
                    break;
                }
            }
        }
        if (!feito)
            out += modelo[i++];
    }
    return out;
}

QString elementoTexto(const QList<Variant> &arr, int i)
{
    return i >= 0 && i < arr.size() ? arr[i].toStringOrEmpty() : QString();
}

// A step whose failure is passed over, whatever the member says of its
// failures: opening and closing a connection of the call's own.
template <class Passo> void tentaSempre(Passo &&passo)
{
    try {
        passo();
    } catch (const RtError &) {
    }
}

} // namespace lookup_engine_detail

MotorPesquisa::MotorPesquisa(const DefinicaoPesquisa &definicao, ChamadaPesquisa &chamada)
    : m_d(definicao), m_c(chamada)
{
}

QString MotorPesquisa::texto() const { return textoDe(m_c.TXTtext); }

const ado::Connection &MotorPesquisa::ligacao() const { return m_c.ligacao ? *m_c.ligacao : gConnEmpresa(); }

QString MotorPesquisa::comFragmentos(const QString &modelo) const
{
    if (!modelo.contains(QLatin1Char('{'))) // most queries have no place holder
        return modelo;
    return lookup_engine_detail::substitui(modelo, {{QStringLiteral("{distinct}"), m_c.strDistinct},
                                                    {QStringLiteral("{join}"), m_c.strInnerJoin},
                                                    {QStringLiteral("{tabela}"), m_c.tabela},
                                                    {QStringLiteral("{condicao}"), condicaoGrelha()}});
}

QString MotorPesquisa::condicaoGrelha() const { return m_d.condicaoGrelha ? m_d.condicaoGrelha() : QString(); }

void MotorPesquisa::repintaEEventos()
{
    if (m_c.TXTtext)
        m_c.TXTtext->repaint();
    forms::doEvents();
}

void MotorPesquisa::eventosEFoco()
{
    forms::doEvents();
    if (m_c.TXTtext)
        m_c.TXTtext->setFocus();
}

QString MotorPesquisa::textoEtiqueta() const
{
    return m_c.etiquetaValor ? m_c.etiquetaValor->toStringOrEmpty() : textoDe(m_c.lblLabel);
}

void MotorPesquisa::escreveEtiqueta(const QString &texto)
{
    if (m_c.etiquetaValor)
        *m_c.etiquetaValor = texto;
    else
        mudaTexto(m_c.lblLabel, texto);
}

void MotorPesquisa::apara()
{
    if (m_d.apara)
        mudaTexto(m_c.TXTtext, texto().trimmed());
}

bool MotorPesquisa::aplicaRegraLista()
{
    if (!m_d.regraLista)
        return true;
    const RegraLista &r = *m_d.regraLista;
    const QString t = texto();
    if (!t.contains(QLatin1Char(';')))
        return true;
    if (m_c.blnMultiSeleccao && !m_c.Mostra_Browse) {
        if (t.size() > r.comprimentoLista) {
            escreveEtiqueta(r.texto);
            return false;
        }
        mudaTexto(m_c.TXTtext, t.left(r.corte));
    } else if (r.cortaSempre) {
        mudaTexto(m_c.TXTtext, t.left(r.corte));
    }
    return true;
}

void MotorPesquisa::modo() { modoDe(texto()); }

void MotorPesquisa::modoDe(const QString &t)
{
    m_directa = false;
    if (t.startsWith(QLatin1Char('\\'))) {
        m_chave = t.mid(1);
        m_campo = m_d.campoBarra;
        m_c.Mostra_Browse = true;
    } else if (t.startsWith(QLatin1Char('/'))) {
        m_chave = t.mid(1);
        m_campo = m_d.campoCodigo;
        m_c.Mostra_Browse = true;
    } else if (m_c.Mostra_Browse) {
        m_chave.clear();
        m_campo.clear();
    } else {
        m_directa = true;
    }
}

void MotorPesquisa::preparaCodigo()
{
    const PreparacaoCodigo &p = m_d.preparacao;
    const QString t = texto();
    if (t.trimmed().isEmpty())
        return;
    if (p.modo == PreparacaoCodigo::Modo::Produto) {
        preparaProduto();
        return;
    }
    if (p.escreve) {
        switch (p.modo) {
        case PreparacaoCodigo::Modo::Zerar: mudaTexto(m_c.TXTtext, gEDiv().Zerar(t, p.largura)); break;
        case PreparacaoCodigo::Modo::Maiusculas: mudaTexto(m_c.TXTtext, t.toUpper()); break;
        case PreparacaoCodigo::Modo::Regra: mudaTexto(m_c.TXTtext, p.regra(t)); break;
        case PreparacaoCodigo::Modo::ComoEscrito:
        case PreparacaoCodigo::Modo::Produto: break;
        }
    }
    if (p.repinta && m_c.TXTtext)
        m_c.TXTtext->repaint();
    if (p.eventos)
        forms::doEvents();
}

void MotorPesquisa::preparaProduto()
{
    mudaTexto(m_c.TXTtext, Ravo::Zerar_Produto_str(texto()));
    repintaEEventos();
    const QString zerado = texto();
    mudaTexto(m_c.TXTtext, pricing::Obtem_Codigo_Produto(zerado, QString(), false));
    repintaEEventos();
    if (texto().trimmed().isEmpty())
        mudaTexto(m_c.TXTtext, zerado);
}

void MotorPesquisa::acrescentaCondicaoCodigo()
{
    if (m_d.condicaoCodigo) {
        m_c.strSQL_Adicional += m_d.condicaoCodigo(texto());
        return;
    }
    // Appended in place: this runs on every check of a typed code.
    const QString codigo = db::sqlQuote(texto());
    QString &sql = m_c.strSQL_Adicional;
    sql.reserve(sql.size() + 6 + m_d.colunaCondicao.size() + codigo.size());
    sql.append(QLatin1String(" And ")).append(m_d.colunaCondicao).append(QLatin1Char('=')).append(codigo);
}

void MotorPesquisa::campoPorDefeito()
{
    if (m_campo.trimmed().isEmpty())
        m_campo = m_d.campoDefeito;
}

void MotorPesquisa::grelha()
{
    if (!m_d.tabelaSituacao.isEmpty())
        m_c.strSQL_Adicional += gPesquisaTabelas().SQL_SituacoesPesquisa(m_d.tabelaSituacao);
    QList<Variant> &arr = gPesquisaTabelas().arrRetornoPesquisa;
    forms::global<ui::WPesquisaNOVA>().Pesquisa(
        m_chave, m_campo, m_d.colunasLista, comFragmentos(m_d.tabela), comFragmentos(m_d.selectGrelha),
        condicaoGrelha() + m_c.strSQL_Adicional, QStringLiteral(" Order by ") + m_d.prefixoOrdem + m_campo, m_d.campos, arr,
        m_c.ligacao, m_d.caption, m_c.blnMultiSeleccao);
    // What the grid left is read before events run: another member entered
    // from an event overwrites it.
    const QString codigo = lookup_engine_detail::elementoTexto(arr, m_d.elementoCodigo);
    QString descricao = lookup_engine_detail::elementoTexto(arr, m_d.elementoDescricao);
    const bool textoDaLista = m_d.regraLista && m_c.blnMultiSeleccao && !codigo.trimmed().isEmpty();
    if (textoDaLista)
        descricao = m_d.regraLista->texto;
    mudaTexto(m_c.TXTtext, codigo);
    if (m_c.etiquetaValor && !textoDaLista) // a value holder takes the element as it is (Empty after a cancel)
        *m_c.etiquetaValor = m_d.elementoDescricao >= 0 && m_d.elementoDescricao < arr.size()
                                 ? arr[m_d.elementoDescricao] : Variant();
    else
        escreveEtiqueta(descricao);
    if (m_c.alvos.aposGrelha)
        m_c.alvos.aposGrelha(arr);
    eventosEFoco();
}

void MotorPesquisa::valida()
{
    auto fim = [this](FimValidacao f, const ado::Recordset *linha) {
        if (m_c.alvos.aposValidacao)
            m_c.alvos.aposValidacao(f, linha);
    };
    const QString t = texto();
    if (!m_d.codigoFicha.isEmpty() && (t.trimmed().isEmpty() || t == m_d.codigoFicha)) {
        mudaTexto(m_c.TXTtext, m_d.codigoFicha);
        escreveEtiqueta(m_d.etiquetaFicha);
        return;
    }
    if (t.trimmed().isEmpty()) {
        escreveEtiqueta(QString());
        fim(FimValidacao::Vazio, nullptr);
        return;
    }
    const QString modelo = comFragmentos(m_d.validacao);
    QString consulta;
    consulta.reserve(modelo.size() + m_c.strSQL_Adicional.size() + m_d.ordemValidacao.size());
    consulta.append(modelo).append(m_c.strSQL_Adicional).append(m_d.ordemValidacao);
    ado::Recordset rs;
    const bool aberta = tenta([&] {
        rs.Open(consulta, ligacao(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    if (!aberta) {
        fim(FimValidacao::Falhou, nullptr);
        return;
    }
    if (rs.Eof() && rs.Bof()) {
        QString mensagem = lookup_engine_detail::substitui(m_d.mensagem, {{QStringLiteral("{codigo}"), t}});
        forms::msgBox(mensagem, forms::vbCritical | forms::vbOKOnly);
        mudaTexto(m_c.TXTtext, QString());
        escreveEtiqueta(QString());
        fim(FimValidacao::Inexistente, nullptr);
        eventosEFoco();
    } else {
        // A Null, or a column the query lacks, keeps what its control showed.
        auto escreve = [&](const QString &coluna, auto &&destino) {
            tenta([&] {
                const Variant v = rs(coluna).Value();
                if (!v.isNull())
                    destino(v.toStringOrEmpty());
            });
        };
        escreve(m_d.colunaCodigo, [this](const QString &v) { mudaTexto(m_c.TXTtext, v); });
        escreve(m_d.colunaDescricao, [this](const QString &v) { escreveEtiqueta(v); });
        fim(FimValidacao::Encontrado, &rs);
    }
    tenta([&] { rs.Close(); });
}

void MotorPesquisa::etiquetaPorDefeito()
{
    if (texto().trimmed().isEmpty() && textoEtiqueta().trimmed().isEmpty())
        escreveEtiqueta(m_c.strDefault_Label);
}

void MotorPesquisa::executa()
{
    apara();
    continua();
}

void MotorPesquisa::continua()
{
    if (m_d.codigoVazio && texto().isEmpty())
        mudaTexto(m_c.TXTtext, m_d.codigoVazio());
    if (!aplicaRegraLista())
        return;
    modo();
    if (m_directa) {
        preparaCodigo();
        acrescentaCondicaoCodigo();
    }
    m_c.strSQL_Adicional += m_c.condicaoEntidade;
    campoPorDefeito();
    // Made only for a member with a connection of its own: most checks run
    // on the company's and would pay for a connection object each time.
    std::optional<ado::Connection> propria;
    const ado::Connection *anterior = m_c.ligacao;
    const auto fecha = qScopeGuard([&] {
        m_c.ligacao = anterior;
        if (propria)
            fechaLigacao(*propria);
    });
    if (m_c.ligacaoPropria) {
        propria.emplace();
        bool aberta = false;
        lookup_engine_detail::tentaSempre([&] { aberta = m_c.ligacaoPropria->abre(*propria); });
        if (!aberta && m_c.ligacaoPropria->terminaSeFalhar) {
            mudaTexto(m_c.TXTtext, QString());
            escreveEtiqueta(QString());
            return;
        }
        m_c.ligacao = &*propria;
    }
    if (m_c.Mostra_Browse)
        grelha();
    else
        valida();
    etiquetaPorDefeito();
}

void fechaLigacao(ado::Connection &conn)
{
    lookup_engine_detail::tentaSempre([&conn] {
        if (conn.State() == ado::adStateOpen)
            conn.Close();
    });
}

const ado::Connection *ligacaoOuEmpresa(std::optional<ado::Connection> &Connectta)
{
    if (!Connectta)
        Connectta = gConnEmpresa();
    return &*Connectta;
}

void executaPesquisa(const DefinicaoPesquisa &definicao, ChamadaPesquisa &chamada)
{
    MotorPesquisa(definicao, chamada).executa();
}

void executaPesquisa(const DefinicaoPesquisa &definicao, QWidget *TXTtext, QWidget *lblLabel, bool &Mostra_Browse,
                     QString &strSQL_Adicional, const QString &strDefault_Label)
{
    ChamadaPesquisa chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    executaPesquisa(definicao, chamada);
}

} // namespace wd::lookups
