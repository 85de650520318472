#include "records/addresses/arvore_moradas.h"

#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/tree_view.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QFont>
#include <QTreeWidgetItem>

#include <optional>

namespace wd::records {

namespace arvore_moradas {

// Line n of an entry: its column and whether it shows only when not blank
// (in the entries of addresses; the own record's show always, but 8). Both
// queries select Codigo and Descricao, then these columns in this order:
// line n is read by its position, n + 1.
struct Linha {
    const char *coluna;
    bool soPreenchida;
};
constexpr Linha kLinhas[] = {{"Deferencia", false}, {"Morada", false},    {"Local", false},
                             {"CodPost", false},    {"Telefone", true},   {"Telemovel", true},
                             {"Fax", true},         {"Observa", true}};

// "Codigo,Descricao," and the columns of the first `linhas` lines.
QString colunasSelect(int linhas)
{
    QString colunas = QStringLiteral("Codigo,Descricao");
    for (int n = 0; n < linhas; ++n)
        colunas += QLatin1Char(',') + QLatin1String(kLinhas[n].coluna);
    return colunas;
}

// How an entry stands out: bold, blue and with its picture; made once per tree.
struct Realce {
    QFont letra = [] {
        QFont f; // an item's own font, as it has none of its own
        f.setBold(true);
        return f;
    }();
    QBrush cor = QColor(0, 0, 255);
    QIcon icone;
};

void realca(forms::TreeView &trv, int node, const Realce &realce)
{
    QTreeWidgetItem *item = trv.nodeItem(node);
    item->setFont(0, realce.letra);
    item->setForeground(0, realce.cor);
    item->setIcon(0, realce.icone);
}

// The keys' endings of an entry's lines, "A1" to "A8".
const QString &sufixoLinha(int n)
{
    static const QString sufixos[] = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                      QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6"),
                                      QStringLiteral("A7"), QStringLiteral("A8")};
    return sufixos[n - 1];
}

// The place name of a postal code from TabPostal ("" for none, or when the
// read fails), each code read once per tree (many addresses share a code),
// as a one-row read without a Command or Recordset of its own.
class NomesPostais {
public:
    QString nome(const QString &codigo)
    {
        const auto lido = m_lidos.constFind(codigo);
        if (lido != m_lidos.constEnd())
            return *lido;
        try {
            const std::optional<QList<Variant>> linha = ado::firstRow(
                gConnEmpresa(), QStringLiteral("Select Descricao from TabPostal With (NoLock) Where Codigo=?"), {codigo});
            const QString nome = linha && !linha->isEmpty() ? linha->front().toStringOrEmpty() : QString();
            m_lidos.insert(codigo, nome);
            return nome;
        } catch (const std::exception &) {
            return {};
        }
    }

private:
    QHash<QString, QString> m_lidos;
};

// The text of line n from the row: the prefix and the value; the postal
// code's line adds a blank and the place name.
QString textoLinha(int n, const Variant &valor, NomesPostais &postais)
{
    const QString &prefixo = prefixoLinhaMorada(n);
    const QString v = valor.toStringOrEmpty();
    if (n != 4)
        return prefixo + v;
    const QString lugar = postais.nome(v);
    QString texto;
    texto.reserve(prefixo.size() + v.size() + 1 + lugar.size());
    texto.append(prefixo).append(v).append(QLatin1Char(' ')).append(lugar);
    return texto;
}

// One entry with its lines; the own record (keys "A1".."A7") shows every line
// but the notes, an address its blank ones left out.
void entrada(forms::TreeView &trv, const ado::Recordset &rs, const QString &chave, const QString &texto,
             const QString &tag, bool propria, const Realce &realce, NomesPostais &postais)
{
    int node = 0;
    passo([&] {
        node = trv.addNode(0, forms::TreeView::Relationship::Last, chave, texto);
        trv.setNodeTag(node, tag);
        realca(trv, node, realce);
    });
    if (node == 0)
        return;
    for (int n = 1; n <= (propria ? 7 : 8); ++n) {
        passo([&] {
            const Variant valor = rs(n + 1).Value();
            if (n == 4 && valor.isNull())
                return;
            if (!propria && kLinhas[n - 1].soPreenchida && valor.toStringOrEmpty().trimmed().isEmpty())
                return;
            const QString &sufixo = sufixoLinha(n);
            const int linha = trv.addNode(node, forms::TreeView::Relationship::Child,
                                          propria ? sufixo : chave + sufixo, textoLinha(n, valor, postais));
            trv.setNodeTag(linha, tag);
        });
    }
}

} // namespace arvore_moradas

QString prefixoLinhaMorada(int n)
{
    static const QStringList prefixos = [] {
        static const char *const palavras[] = {"Deferência", "Morada", "Local",    "Cód.Postal",
                                               "Telefone",   "Telemóvel", "Fax", "Observação"};
        QStringList p;
        for (const char *palavra : palavras)
            p << QString::fromUtf8(palavra).leftJustified(11, QLatin1Char(' ')) + QStringLiteral("-> ");
        return p;
    }();
    if (n < 1 || n > 8)
        return {};
    return prefixos.at(n - 1);
}

ArvoreMoradas carregaArvoreMoradas(forms::TreeView &trv, const EntidadeMoradas &e, const QString &strEntidade,
                                   const QString &strTipoMorada, const QIcon &icone)
{
    using namespace arvore_moradas;
    ArvoreMoradas resultado;
    trv.clearNodes();
    // A tree is filled about as large as the last one.
    static int ultimoTamanho = 0;
    trv.reserveNodes(ultimoTamanho);
    struct GuardaTamanho {
        forms::TreeView &trv;
        ~GuardaTamanho() { ultimoTamanho = trv.nodeCount(); }
    } guarda{trv};
    const forms::TreeView::Filling enchimento(trv);
    Realce realce;
    realce.icone = icone;
    NomesPostais postais;
    ado::Recordset entidade;
    passo([&] {
        entidade.Open(QStringLiteral("Select ") + colunasSelect(7) + QStringLiteral(" from ") + e.tabela + e.semBloqueios
                          + QStringLiteral(" Where Codigo=") + db::sqlQuote(strEntidade),
                      gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        resultado.entidadeExiste = !entidade.Eof();
    });
    if (!resultado.entidadeExiste)
        return resultado;
    QString codigo = strEntidade;
    passo([&] { codigo = entidade(QStringLiteral("Codigo")).Value().toStringOrEmpty(); });
    passo([&] { resultado.nomeEntidade = entidade(QStringLiteral("Descricao")).Value().toStringOrEmpty(); });
    if (strTipoMorada != QLatin1String("T"))
        entrada(trv, entidade, QStringLiteral("A") + codigo, e.moradaFicha, QStringLiteral("000"), true, realce, postais);
    passo([&] { entidade.Close(); });

    passo([&] {
        QString sql = QStringLiteral("Select ") + colunasSelect(8) + QStringLiteral(" from ") + e.tabelaMoradas
                      + e.semBloqueios + QStringLiteral(" Where ") + e.colunaEntidade + QLatin1Char('=')
                      + db::sqlQuote(codigo);
        if (!strTipoMorada.trimmed().isEmpty())
            sql += QStringLiteral(" and TipoMorada=") + db::sqlQuote(strTipoMorada);
        ado::Recordset moradas;
        moradas.Open(sql + QStringLiteral(" Order by Codigo"), gConnEmpresa(), ado::adOpenForwardOnly,
                     ado::adLockReadOnly);
        for (; !moradas.Eof(); moradas.MoveNext()) {
            // Codigo and Descricao are the first two columns.
            const QString codigoMorada = moradas(0).Value().toStringOrEmpty();
            entrada(trv, moradas, QStringLiteral("A") + codigo + codigoMorada, moradas(1).Value().toStringOrEmpty(),
                    codigoMorada, false, realce, postais);
        }
        moradas.Close();
    });
    return resultado;
}

} // namespace wd::records
