// ImportDataBin: the dump files of a backup archive loaded back into the
// database, the structure made ready and every table refilled in one
// transaction; the archive is outside input and never changes what a
// statement does.

#include "backup/archive/archive_entries.h"
#include "backup/dump/table_dump.h"
#include "backup/transfer/import_export_xml.h"
#include "backup/transfer/transfer_steps.h"
#include "core/ediv/ediv.h"
#include "core/session/transaccao_empresa.h"
#include "core/sql/server_version.h"
#include "platform/db/ado/bound_execute.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "ui/windows/frm_processando.h"

#include <QGroupBox>
#include <QHash>
#include <QSet>

#include <vector>

namespace wd::backup {

namespace import_data_bin_cpp {
namespace {

using namespace transfer_steps;
using dump::LayoutColumn;

// The server types an archive may name, and what they take.
enum class Forma { Nenhuma, Comprimento, PrecisaoEscala };
// The archive only selects a row of this table; the type name put into a statement is nome from
// here, not the text read from the dump. forma tells which numbers follow the name: none, a
// length, or precision and scale.
struct TipoConhecido {
    const char *nome;
    Forma forma;
    int maximo;        // the longest length or precision (0: none)
    bool aceitaMax;    // a (max) form exists
};
// A type that is not listed makes leLayout reject the dump, so a new type has to be added here
// before it can be restored. The Unicode types have half the maximum because their length counts
// characters of two bytes.
const TipoConhecido kTipos[] = {
    {"char", Forma::Comprimento, 8000, false},    {"varchar", Forma::Comprimento, 8000, true},
    {"nchar", Forma::Comprimento, 4000, false},   {"nvarchar", Forma::Comprimento, 4000, true},
    {"binary", Forma::Comprimento, 8000, false},  {"varbinary", Forma::Comprimento, 8000, true},
    {"text", Forma::Nenhuma, 0, false},           {"ntext", Forma::Nenhuma, 0, false},
    {"image", Forma::Nenhuma, 0, false},          {"int", Forma::Nenhuma, 0, false},
    {"smallint", Forma::Nenhuma, 0, false},       {"tinyint", Forma::Nenhuma, 0, false},
    {"bigint", Forma::Nenhuma, 0, false},         {"bit", Forma::Nenhuma, 0, false},
    {"money", Forma::Nenhuma, 0, false},          {"smallmoney", Forma::Nenhuma, 0, false},
    {"numeric", Forma::PrecisaoEscala, 38, false}, {"decimal", Forma::PrecisaoEscala, 38, false},
    {"float", Forma::Nenhuma, 0, false},          {"real", Forma::Nenhuma, 0, false},
    {"datetime", Forma::Nenhuma, 0, false},       {"smalldatetime", Forma::Nenhuma, 0, false},
    {"uniqueidentifier", Forma::Nenhuma, 0, false},
};

// Compares without regard to case and gives null for an unknown type. definicao and alargamento
// dereference the result untested, which holds because their layouts have already passed leLayout.
const TipoConhecido *tipoConhecido(const QString &nome)
{
    for (const TipoConhecido &t : kTipos)
        if (nome.compare(QLatin1String(t.nome), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// A length beyond the type's longest is its (max) form.
bool comprimentoMaximo(const TipoConhecido &t, qint32 comprimento)
{
    // For varchar, 8000 is still an ordinary length, while 8001 and 0 both mean (max). For char
    // the answer is false whatever the length.
    return t.aceitaMax && (comprimento <= 0 || comprimento > t.maximo);
}

// A regular identifier of the server: a letter, "_", "@" or "#", then letters,
// digits, "_", "@", "#" or "$".
bool nomeSimples(const QString &nome)
{
    if (nome.isEmpty() || nome.size() > 128)
        return false;
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const QChar c = nome.at(i);
        // The first character has the narrower choice: Total$ and _1 pass, $Total and 1A do not,
        // nor does a name with a space or bracket anywhere.
        const bool letra = c.isLetter() || c == u'_' || c == u'@' || c == u'#';
        if (!(letra || (i > 0 && (c.isDigit() || c == u'$'))))
            return false;
    }
    return true;
}

// Stops the restore with the number of a damaged dump. ImportDataBin catches it outside the
// transaction's block, so nothing done for earlier tables is kept.
[[noreturn]] void danificado(const QString &ficheiro, const QString &porque)
{
    throw RtError(dump::kDumpDamaged,
                  QStringLiteral("O ficheiro %1 da cópia de segurança não pode ser reposto: %2.").arg(ficheiro, porque));
}

// The layout records, each checked: a plain name seen once, a known type
// with a length, precision and scale it can take.
QList<LayoutColumn> leLayout(dump::DumpReader &r, bool blnNewStruct, const QString &ficheiro)
{
    QList<LayoutColumn> colunas;
    QSet<QString> nomes;
    const int n = r.columnCount();
    for (int i = 0; i < n; ++i) {
        const LayoutColumn c = r.layout(blnNewStruct);
        if (!nomeSimples(c.name))
            danificado(ficheiro, QStringLiteral("o nome de coluna \"%1\" não é válido").arg(c.name));
        // Names are compared in lower case, so Nome and NOME count as a repeat; both would
        // otherwise lead to the same target column, named twice in the insert.
        if (nomes.contains(c.name.toLower()))
            danificado(ficheiro, QStringLiteral("a coluna %1 aparece mais de uma vez").arg(c.name));
        nomes.insert(c.name.toLower());
        const TipoConhecido *t = tipoConhecido(c.typeName);
        if (!t)
            danificado(ficheiro, QStringLiteral("a coluna %1 tem o tipo desconhecido \"%2\"").arg(c.name, c.typeName));
        // A length of 0 is accepted for varchar, where it stands for (max), but not for char. For
        // numeric, 10 with scale 2 passes and 10 with scale 12 fails; a negative precision fails
        // for every type.
        const bool comprimentoMau = t->forma == Forma::Comprimento && c.precision <= 0 && !t->aceitaMax;
        const bool precisaoMa = t->forma == Forma::PrecisaoEscala
                                && (c.precision < 1 || c.precision > t->maximo || c.scale < 0 || c.scale > c.precision);
        if (comprimentoMau || precisaoMa || c.precision < 0)
            danificado(ficheiro, QStringLiteral("a coluna %1 tem uma definição inválida").arg(c.name));
        colunas << c;
    }
    return colunas;
}

// Map entries are keyed by lower-case name, while nome keeps the server's spelling, and statements
// use that spelling rather than the archive's.
struct ColunaAlvo {
    QString nome;
    QString tipo;
    qint32 precisao = 0;
    qint32 escala = 0;
};

// The target table's columns as sp_columns describes them (it takes a
// pattern: only the table's own rows count).
QHash<QString, ColunaAlvo> colunasDaTabela(const ado::Connection &conn, const QString &tabela)
{
    QHash<QString, ColunaAlvo> colunas;
    ado::Recordset rs;
    rs.Open(QStringLiteral("sp_columns ") + db::sqlQuote(tabela), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
        if (rs(QStringLiteral("TABLE_NAME")).Value().toStringOrEmpty().compare(tabela, Qt::CaseInsensitive) != 0)
            continue;
        ColunaAlvo c;
        c.nome = rs(QStringLiteral("COLUMN_NAME")).Value().toStringOrEmpty();
        // Lower case is needed because alargamento compares this with the lower-case names of
        // kTipos by exact match.
        c.tipo = rs(QStringLiteral("TYPE_NAME")).Value().toStringOrEmpty().toLower();
        const Variant p = rs(QStringLiteral("PRECISION")).Value();
        const Variant s = rs(QStringLiteral("SCALE")).Value();
        c.precisao = p.isNull() ? 0 : p.toLong();
        c.escala = s.isNull() ? 0 : s.toLong();
        colunas.insert(c.nome.toLower(), c);
    }
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    return colunas;
}

QString comTamanho(const TipoConhecido &t, qint32 comprimento)
{
    return QString::fromLatin1(t.nome)
           + (comprimentoMaximo(t, comprimento) ? QStringLiteral("(max)") : QStringLiteral("(%1)").arg(comprimento));
}

// A missing column's definition, always nullable.
QString definicao(const LayoutColumn &c, bool blnNewStruct)
{
    // Nullable because the column is added while the table still holds its old rows, which have no
    // value for it; the server refuses a NOT NULL column without a default there.
    const TipoConhecido &t = *tipoConhecido(c.typeName);
    switch (t.forma) {
    case Forma::Comprimento:
        return comTamanho(t, c.precision) + QStringLiteral(" null");
    case Forma::PrecisaoEscala:
        // Archived 12 with scale 3 gives numeric(12,3) from a new file and numeric(12,0) from an
        // old one, which carries no scale.
        return QStringLiteral("%1(%2,%3) null").arg(QLatin1String(t.nome)).arg(c.precision).arg(blnNewStruct ? c.scale : 0);
    case Forma::Nenhuma:
        break;
    }
    return QString::fromLatin1(t.nome) + QStringLiteral(" null");
}

// An existing column made wide enough for the archived one, never narrower:
// a longer text or binary, more digits on either side of the point. Empty when
// it already holds the archived definition, or is of another type (its values
// are then converted as they go in).
QString alargamento(const LayoutColumn &arquivada, const ColunaAlvo &alvo, bool blnNewStruct)
{
    const TipoConhecido &t = *tipoConhecido(arquivada.typeName);
    if (alvo.tipo != QLatin1String(t.nome))
        return {};
    if (t.forma == Forma::Comprimento) {
        // A (max) target already holds every length, so it is left as it is.
        if (comprimentoMaximo(t, alvo.precisao))
            return {};
        // Target varchar(50): archived 80 gives varchar(80) null, archived 30 gives nothing,
        // archived 9000 gives varchar(max) null.
        if (comprimentoMaximo(t, arquivada.precision) || arquivada.precision > alvo.precisao)
            return comTamanho(t, arquivada.precision) + QStringLiteral(" null");
        return {};
    }
    if (t.forma != Forma::PrecisaoEscala)
        return {};
    // An old file has no scale: its precision is the column's whole count of
    // digits, and the column keeps the scale it has.
    if (!blnNewStruct) {
        // Target numeric(10,2) and archived precision 12 give numeric(12,2); with 10 or less
        // nothing changes.
        if (arquivada.precision <= alvo.precisao)
            return {};
        return QStringLiteral("%1(%2,%3) null").arg(QLatin1String(t.nome)).arg(std::min(38, arquivada.precision)).arg(alvo.escala);
    }
    // Whole digits and decimals are widened separately. Target (10,2) and archived (9,4) give
    // scale max(2,4) = 4 and whole digits max(8,5) = 8, so numeric(12,4). Comparing the precisions
    // alone, 9 against 10, would miss the two extra decimals.
    const qint32 escala = std::max(alvo.escala, arquivada.scale);
    const qint32 inteiros = std::max(alvo.precisao - alvo.escala, arquivada.precision - arquivada.scale);
    const qint32 precisao = std::min(38, inteiros + escala);
    if (precisao <= alvo.precisao && escala == alvo.escala)
        return {};
    return QStringLiteral("%1(%2,%3) null").arg(QLatin1String(t.nome)).arg(std::max(precisao, alvo.precisao)).arg(escala);
}

// The structure pass: missing columns added, narrower ones widened.
void preparaEstrutura(CImportExportXML &x, ado::Connection &conn, const ArquivoLido &arquivo, const QString &tabela,
                      bool blnNewStruct)
{
    TransferenciaInterna::avisa(x, QStringLiteral("Verificando Estrutura da Tabela (") + tabela + u')', tabela);
    // A table the archive lacks keeps its structure. The same lookup in ImportDataBin makes it
    // keep its rows too.
    const int entrada = arquivo.entradaDaTabela(tabela);
    if (entrada < 0)
        return;
    ArquivoLido::Dump d = arquivo.abreDump(entrada);
    // Only the layout is read here, not the rows; repoeTabela opens the dump again from its start.
    // The checks of leLayout thus run on the dumps of all existing tables before any row is
    // deleted.
    const QList<LayoutColumn> colunas = leLayout(*d.reader, blnNewStruct, arquivo.nomeDaEntrada(entrada));
    const QHash<QString, ColunaAlvo> alvo = colunasDaTabela(conn, tabela);
    const QString nomeTabela = db::sqlIdentifier(tabela);
    for (const LayoutColumn &c : colunas) {
        const auto it = alvo.constFind(c.name.toLower());
        QString sql;
        if (it == alvo.constEnd())
            sql = QStringLiteral(" alter table ") + nomeTabela + QStringLiteral(" add ") + db::sqlIdentifier(c.name)
                  + u' ' + definicao(c, blnNewStruct);
        else if (const QString maior = alargamento(c, *it, blnNewStruct); !maior.isEmpty())
            sql = QStringLiteral(" alter table ") + nomeTabela + QStringLiteral(" ALTER COLUMN ")
                  + db::sqlIdentifier(it->nome) + u' ' + maior;
        if (sql.isEmpty())
            continue;
        // As the suite does, a change the server refuses is passed over: the
        // rows then go in as they can, or the restore fails and rolls back.
        try {
            conn.Execute(sql, nullptr, ado::adExecuteNoRecords);
        } catch (const RtError &) {
        }
    }
}

// The parameter type of a value by its tag; a NULL takes its column's ADO type.
ado::DataTypeEnum tipoDoValor(const dump::DumpReader::Field &f)
{
    using T = dump::Tag;
    // The tag is looked at value by value, so one column can send different types in different
    // rows and the server converts them. Empty and Null leave the switch and use the type saved
    // with the field.
    switch (f.tag) {
    case T::Integer: return ado::adSmallInt;
    case T::Long: return ado::adInteger;
    case T::Single: return ado::adSingle;
    case T::Double: return ado::adDouble;
    case T::Currency: return ado::adCurrency;
    case T::Date: return ado::adDBTimeStamp;
    case T::String: return ado::adVarWChar;
    case T::Boolean: return ado::adBoolean;
    case T::Decimal: return ado::adNumeric;
    case T::Byte: return ado::adUnsignedTinyInt;
    case T::Bytes: return ado::adLongVarBinary;
    case T::Empty: case T::Null: break;
    }
    return ado::DataTypeEnum(f.adoType);
}

// The value to bind, taken from the field: a GUID's text form carries braces,
// the column keeps the GUID itself.
Variant valorDoCampo(dump::DumpReader::Field &f)
{
    // An Empty value has no counterpart in a column, so it goes in as NULL.
    if (f.tag == dump::Tag::Empty)
        return Variant::null();
    if (f.tag == dump::Tag::String && f.adoType == qint16(ado::adGUID)) {
        // The 38 characters of a braced GUID become 36: mid starts at 1 and takes size - 2. Text
        // without both braces is bound as it stands.
        const QString t = f.value.toString().trimmed();
        if (t.startsWith(u'{') && t.endsWith(u'}'))
            return Variant(t.mid(1, t.size() - 2));
    }
    // Moves the value out, so f.value must not be read after this call until the next field is
    // loaded; repoeTabela takes the decimal's scale beforehand.
    return std::move(f.value);
}

// Owned by ImportDataBin and passed by reference, so its catch block can still read the column
// name after repoeTabela has been left by an exception.
struct Reposta {
    qint64 registos = 0;
    QString ultimaColuna; // the field in hand when a statement fails
};

// The data pass of one table: emptied and refilled from its dump, one
// prepared insert bound with each row's values.
void repoeTabela(CImportExportXML &x, ado::Connection &conn, const ArquivoLido &arquivo, const QString &tabela,
                 int entrada, bool blnNewStruct, bool versao8, Reposta &reposta)
{
    const QString nomeTabela = db::sqlIdentifier(tabela);
    TransferenciaInterna::avisa(x, QStringLiteral("Eliminando Tabela (") + tabela + u')', tabela);
    // The rows go before the dump is opened again; this is reversible because the whole data pass
    // runs in ImportDataBin's transaction.
    conn.Execute(QStringLiteral("delete from ") + nomeTabela, nullptr, ado::adExecuteNoRecords);
    // A setting of the connection, so it lasts beyond this table; ImportDataBin switches it back
    // on before the commit.
    conn.Execute(QStringLiteral("set quoted_identifier off"), nullptr, ado::adExecuteNoRecords);
    const QString ficheiro = arquivo.nomeDaEntrada(entrada);
    ArquivoLido::Dump d = arquivo.abreDump(entrada);
    const QList<LayoutColumn> colunas = leLayout(*d.reader, blnNewStruct, ficheiro);
    // Read after the structure pass, so columns added there are found. One still absent means the
    // server refused to add it, and the restore stops instead of dropping its values.
    const QHash<QString, ColunaAlvo> alvo = colunasDaTabela(conn, tabela);
    QStringList nomes, marcas;
    for (const LayoutColumn &c : colunas) {
        const auto it = alvo.constFind(c.name.toLower());
        if (it == alvo.constEnd())
            danificado(ficheiro, QStringLiteral("a tabela %1 não tem a coluna %2").arg(tabela, c.name));
        nomes << db::sqlIdentifier(it->nome);
        marcas << QStringLiteral("?");
    }
    const bool movCliente = tabela.compare(QLatin1String("MovCliente"), Qt::CaseInsensitive) == 0;
    const bool movFornece = tabela.compare(QLatin1String("MovFornece"), Qt::CaseInsensitive) == 0;
    // Only these two tables, and only from server version 8, have a trigger switched off during
    // the load and on again after it. After an error the second statement is not reached; the
    // rollback then undoes the first as well.
    const bool gatilho = versao8 && (movCliente || movFornece);
    if (gatilho)
        conn.Execute(movCliente ? QStringLiteral("alter table movcliente disable trigger Trg_Versao_MovCliente")
                                : QStringLiteral("alter table MovFornece disable trigger Trg_Versao_MovFornece"),
                     nullptr, ado::adExecuteNoRecords);
    TransferenciaInterna::avisa(x, QStringLiteral("Reposição da Tabela (") + tabela + u')', tabela);
    // One insert bound with each row, run as a Command of these parameters
    // runs it: a parameter keeps its precision and scale from row to row.
    const QString insercao = QStringLiteral("insert into ") + nomeTabela + u'(' + nomes.join(u',')
                             + QStringLiteral(") values (") + marcas.join(u',') + u')';
    // One slot per column, reused for every row: type and value are set again each time, precision
    // and scale only for decimals.
    std::vector<db::BoundParameter> parametros(size_t(colunas.size()));
    const QString repondo = QStringLiteral("Reposição da Tabela (") + tabela + QStringLiteral(") registo ");
    const qint64 cada = x.EventRespondOcur();
    dump::DumpReader::Field f;
    reposta.registos = 0;
    // Without columns no field would be read and atEnd would not change, so the loop would not end
    // for a dump with data left; hence the first test.
    while (!colunas.isEmpty() && !d.reader->atEnd()) {
        for (int i = 0; i < colunas.size(); ++i) {
            // f is reused for each field. Its stored name is compared with the layout, which
            // catches a row that is short or out of step before it can be inserted under the wrong
            // columns.
            d.reader->field(f);
            // The fields of a row follow the layout, one each.
            if (f.name != colunas[i].name && f.name.compare(colunas[i].name, Qt::CaseInsensitive) != 0)
                danificado(ficheiro, QStringLiteral("o registo %1 tem o campo %2 onde devia ter %3")
                                         .arg(reposta.registos + 1)
                                         .arg(f.name, colunas[i].name));
            db::BoundParameter &p = parametros[size_t(i)];
            p.type = tipoDoValor(f);
            if (f.tag == dump::Tag::Decimal) {
                // 38 is the server's largest precision; the scale follows the value, so 12.50 held
                // with two decimals is sent as (38,2).
                p.precision = 38;
                p.numericScale = f.value.toDecimal().scale();
            }
            p.value = valorDoCampo(f);
        }
        // The field in hand when the insert fails is the row's last.
        if (reposta.registos == 0)
            reposta.ultimaColuna = colunas.last().name;
        ado::executeBound(conn, insercao, parametros);
        ++reposta.registos;
        if (reposta.registos % cada == 0)
            TransferenciaInterna::avisa(x, repondo + QString::number(reposta.registos), tabela);
    }
    TransferenciaInterna::avisa(x, repondo + QString::number(reposta.registos), tabela);
    if (gatilho)
        conn.Execute(movCliente ? QStringLiteral("alter table movcliente Enable trigger Trg_Versao_MovCliente")
                                : QStringLiteral("alter table MovFornece Enable trigger Trg_Versao_MovFornece"),
                     nullptr, ado::adExecuteNoRecords);
}

// The restore's tables: sp_tables' of every owner, in its order.
QStringList tabelasDaReposicao(CImportExportXML &x, const ado::Connection &conn)
{
    QStringList tabelas;
    for (const QString &t : tabelasDoCatalogo(conn, QStringLiteral("exec sp_tables")))
        if (!excluidaDaReposicao(x.StripExcludeTables(), TransferenciaInterna::excluidas(x), t))
            tabelas << t;
    return tabelas;
}

} // namespace
} // namespace import_data_bin_cpp

// Works in two passes over the same list within one transaction: first every table's structure,
// then every table's rows. Errors end in the catch block and come back as a failed result; one
// raised before the commit leaves the database as it was. blnNewStruct tells whether the dumps
// carry a scale in their layout.
ResultadoTransferencia CImportExportXML::ImportDataBin(bool blnShowMSG, bool blnNewStruct)
{
    using namespace import_data_bin_cpp;
    TransferenciaInterna::divideExcluidas(*this);
    forms::setMousePointer(forms::MousePointer::Hourglass);
    struct Ponteiro {
        ~Ponteiro() { forms::setMousePointer(forms::MousePointer::Default); }
    } ponteiro;
    // Declared outside the try so that the catch block can name the table in hand.
    QString tabelaEmCurso;
    Reposta reposta;
    try {
        avisa(QStringLiteral("Descompactando Informação"), QString());
        // Every name of the archive is checked before anything changes.
        const ArquivoLido arquivo(m_zipFileName, m_xmlPrefixFileName, QStringLiteral(".dat"));
        QString processando = QString::fromLatin1(ui::frmProcessando::FormName);
        if (gRavo().IsLoaded(processando)) {
            if (auto *janela = dynamic_cast<ui::frmProcessando *>(
                    forms::FormRegistry::instance().find(QString::fromLatin1(ui::frmProcessando::FormName)))) {
                janela->Frame1()->setTitle(QString());
                janela->repaint();
                forms::doEvents();
            }
        }
        avisa(QStringLiteral("Abrindo Conecções no Destino"), QString());
        int versao = 0;
        {
            // Needed only for the server version, so its block ends it before the destination is
            // opened.
            LigacaoDaCorrida master;
            if (!TransferenciaInterna::abreOuMostra(*this, *master, QStringLiteral("MASTER"),
                                                    QStringLiteral("Erro ao tentar Abrir a B. Dados MASTER"), u'\n',
                                                    blnShowMSG)) {
                return falhou(m_numeroFalhaLigacao, m_descricaoFalhaLigacao);
            }
            versao = VersaoSQLServer(*master);
        }
        LigacaoDaCorrida destino;
        if (!TransferenciaInterna::abreOuMostra(*this, *destino, m_sqlDataBase,
                                                QStringLiteral("Erro ao tentar Abrir a B.Dados Destino ") + m_sqlDataBase, u'\n',
                                                blnShowMSG)) {
            return falhou(m_numeroFalhaLigacao, m_descricaoFalhaLigacao);
        }
        std::optional<transfer_steps::UtilizadorUnico> sozinho;
        // Declared before the transaction and after the connection: it is destroyed between them,
        // once the transaction is over and while destino still exists.
        if (m_utilizadorUnico)
            sozinho.emplace(*destino, m_sqlDataBase, m_esperaUtilizadorUnico);
        QString mensagemFinal;
        {
            const QStringList tabelas = tabelasDaReposicao(*this, *destino);
            TransaccaoEmpresa transaccao(*destino);
            for (const QString &t : tabelas) {
                tabelaEmCurso = t;
                if (TabelaExiste(*destino, t))
                    preparaEstrutura(*this, *destino, arquivo, t, blnNewStruct);
            }
            for (const QString &t : tabelas) {
                tabelaEmCurso = t;
                if (!TabelaExiste(*destino, t))
                    continue;
                avisa(QStringLiteral("Abrindo Tabela (") + t + u')', t);
                const int entrada = arquivo.entradaDaTabela(t);
                if (entrada < 0) {
                    // Collected and shown after the commit: a message box here would keep the
                    // transaction open, and its locks held, until somebody answered.
                    if (blnShowMSG)
                        mensagemFinal += QStringLiteral("\nNos dados importados não consta a tabela ") + t;
                    continue;
                }
                repoeTabela(*this, *destino, arquivo, t, entrada, blnNewStruct, versao >= 8, reposta);
            }
            // From here an error belongs to no table, and the catch block must not blame the last
            // one.
            tabelaEmCurso.clear();
            // Runs with the new data in place but not committed; an exception from it discards the
            // restore.
            if (m_antesDeConfirmar)
                m_antesDeConfirmar(*destino);
            destino->Execute(QStringLiteral("set quoted_identifier on"), nullptr, ado::adExecuteNoRecords);
            transaccao.commit();
        }
        // The data are restored: what fails from here on is a warning.
        ResultadoTransferencia r;
        r.concluida = true;
        avisa(QStringLiteral("Verificando os Dados Copiados! (ChkPnt)"), QString());
        gEDiv().RunSQL(*destino, QStringLiteral("CheckPoint"));
        avisa(QStringLiteral("Verificando os Dados Copiados! (Shrk)"), QString());
        // Shrinking has to stay outside the transaction. The data are already committed, so a
        // failure becomes r.aviso and the result still counts as done.
        try {
            destino->Execute(QStringLiteral("DBCC SHRINKDATABASE (") + db::sqlIdentifier(m_sqlDataBase) + u')', nullptr,
                             ado::adExecuteNoRecords);
        } catch (const std::exception &e) {
            r.aviso = QStringLiteral("A reposição foi feita, mas não foi possível reduzir a base de dados: ")
                      + falhou(e).descricao;
        }
        forms::setMousePointer(forms::MousePointer::Default);
        avisa(QStringLiteral("Transferência Terminada!"), QString());
        if (!mensagemFinal.isEmpty())
            forms::msgBox(mensagemFinal, forms::vbInformation);
        return r;
    } catch (const std::exception &e) {
        ResultadoTransferencia r = falhou(e);
        // 0x80040E21: a value its column refuses.
        if (quint32(r.numero) == 0x80040E21u && !tabelaEmCurso.isEmpty())
            r.descricao = QStringLiteral("Ocorreu um Erro Ao Tentar Gravar o Campo (") + reposta.ultimaColuna
                          + QStringLiteral(") na Tabela (") + tabelaEmCurso + QStringLiteral(")\nProvavelmente campos "
                                                                                   "iguais com definições diferentes.");
        if (blnShowMSG) {
            forms::setMousePointer(forms::MousePointer::Default);
            // The error code is negative as a signed 32-bit number, -2147217887, hence the cast.
            // The text rewritten above goes without a number; other errors show theirs on the
            // first line.
            forms::msgBox(quint32(r.numero) == 0x80040E21u && !tabelaEmCurso.isEmpty()
                              ? r.descricao + QStringLiteral("\nTransferência Abortada!")
                              : QString::number(r.numero) + u'\n' + r.descricao + QStringLiteral("\nTransferência Abortada!"),
                          forms::vbCritical);
        }
        return r;
    }
}

} // namespace wd::backup
