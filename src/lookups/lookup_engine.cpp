#include "lookups/lookup_engine.h"

#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "ui/search/wpesquisa_nova.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace wd::lookups {

QString textoDe(const QWidget *controlo)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(controlo))
        return box->text();
    if (const auto *label = qobject_cast<const QLabel *>(controlo))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(controlo))
        return button->text();
    return {};
}

void mudaTexto(QWidget *controlo, const QString &texto)
{
    if (auto *box = qobject_cast<QLineEdit *>(controlo))
        box->setText(texto);
    else if (auto *label = qobject_cast<QLabel *>(controlo))
        label->setText(texto);
    else if (auto *button = qobject_cast<QAbstractButton *>(controlo))
        button->setText(texto);
}

namespace lookup_engine_detail {

bool pesquisaNaGrelha(const DefinicaoPesquisa &d, const PedidoPesquisa &p)
{
    QString chave = textoDe(p.txtCodigo).trimmed();
    QString campo = d.campoCodigo;
    QString ordem = d.campoCodigo;
    const QString etiqueta = textoDe(p.lblDescricao);
    if (etiqueta.startsWith(u'\\')) {
        chave = etiqueta.mid(1);
        campo = d.campoDescricao;
        ordem = d.campoDescricao;
    } else if (etiqueta.startsWith(u'/')) {
        chave = etiqueta.mid(1);
    }
    QList<Variant> retorno(11);
    forms::global<ui::WPesquisaNOVA>().Pesquisa(chave, campo, d.colunasLista, d.tabela, d.select, p.strCondicao,
                                                QStringLiteral(" Order by ") + ordem, d.campos, retorno, p.conn,
                                                d.caption);
    if (retorno[1].isEmpty() || retorno[1].isNull())
        return false;
    mudaTexto(p.txtCodigo, retorno[1].toStringOrEmpty());
    mudaTexto(p.lblDescricao, retorno[2].toStringOrEmpty());
    return true;
}

bool leCodigo(const DefinicaoPesquisa &d, const PedidoPesquisa &p)
{
    const QString codigo = textoDe(p.txtCodigo).trimmed();
    if (codigo.isEmpty()) {
        mudaTexto(p.lblDescricao, p.strDescricaoDefeito);
        return false;
    }
    const ado::Connection &conn = p.conn ? *p.conn : gConnEmpresa();
    ado::Recordset rs;
    rs.Open(d.select + QStringLiteral(" Where ") + d.campoCodigo + u'=' + db::sqlQuote(codigo) + u' '
                + p.strCondicao,
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool found = !rs.Eof();
    mudaTexto(p.lblDescricao, found ? rs(d.campoDescricao).Value().toStringOrEmpty() : p.strDescricaoDefeito);
    rs.Close();
    return found;
}

} // namespace lookup_engine_detail

bool executaPesquisa(const DefinicaoPesquisa &definicao, const PedidoPesquisa &pedido)
{
    try {
        return pedido.blnMostraPesquisa ? lookup_engine_detail::pesquisaNaGrelha(definicao, pedido)
                                        : lookup_engine_detail::leCodigo(definicao, pedido);
    } catch (...) {
        return false;
    }
}

} // namespace wd::lookups
