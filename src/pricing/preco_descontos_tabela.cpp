#include "pricing/preco_descontos_tabela.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/money/dinheiro.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/stock_services.h"
#include "ui/controls/control_clock.h"

#include <QDate>
#include <QTime>

#include <limits>
#include <optional>
#include <vector>

namespace wd::pricing {

namespace preco_descontos_tabela {

using consultas::Condicao;
using consultas::Linha;
using consultas::Valores;

constexpr qint64 Ilimitado = std::numeric_limits<qint64>::max();
const QString DiaTodo = QStringLiteral("00:00");

// What a candidate row is at the date and hour.
struct Entrada {
    enum class Estado { NaoVale, ComPeriodo, SemPeriodo };
    Estado estado = Estado::NaoVale;
    qint64 dias = 0;
    qint64 minutos = Ilimitado;
    Variant numRegisto;
};

QString texto(const Variant &v) { return v.toStringOrEmpty(); }

using montantes::dinheiroOuZero;

// "hh:mm" of a time text; the text itself when it is none.
QString horaDoTeste(const QString &hora)
{
    if (text::isBlank(hora))
        return ui::controlsTime().toString(QStringLiteral("HH:mm"));
    for (const char *formato : {"H:m:s", "H:m", "H:m:s.z"}) {
        const QTime t = QTime::fromString(hora.trimmed(), QString::fromLatin1(formato));
        if (t.isValid())
            return t.toString(QStringLiteral("HH:mm"));
    }
    return hora.trimmed();
}

std::optional<Linha> leitura(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    try {
        return consultas::primeira(conn, sql, valores);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The row's entry: its period in days and its time window in minutes, when
// it holds at the date and hour; a row without period (both dates empty, the
// whole day) is the fallback. Dates and hours compare as texts.
Entrada entrada(const Linha &r, const QString &data, const QString &hora)
{
    Entrada e;
    e.numRegisto = r.at(0);
    const QString inicio = texto(r.at(1)), fim = texto(r.at(2)), horaIni = texto(r.at(3)), horaFim = texto(r.at(4));
    const bool todoODia = horaIni == DiaTodo && horaFim == DiaTodo;
    if (data >= inicio && data <= fim) {
        const QDate i = QDate::fromString(inicio, QStringLiteral("yyyy-MM-dd"));
        const QDate f = QDate::fromString(fim, QStringLiteral("yyyy-MM-dd"));
        // A row with one date empty (or unreadable) has no days to count: it
        // does not hold.
        if (!i.isValid() || !f.isValid())
            return e;
        bool vale = false;
        if (hora >= horaIni && hora <= horaFim) {
            vale = true;
            e.minutos = qAbs(Ravo::ConverteHora_Minutos(horaFim) - Ravo::ConverteHora_Minutos(horaIni));
        }
        if (todoODia) {
            vale = true;
            e.minutos = Ilimitado;
        }
        if (vale) {
            e.estado = Entrada::Estado::ComPeriodo;
            e.dias = i.daysTo(f) + 1;
        }
    } else if (inicio.isEmpty() && fim.isEmpty() && todoODia) {
        e.estado = Entrada::Estado::SemPeriodo;
    }
    return e;
}

// The shortest period that holds; among equal ones the first (the later
// start); a row without period only while none is chosen. A later all-day
// row does not replace a chosen timed one.
std::optional<Variant> escolhe(const std::vector<Entrada> &entradas)
{
    qint64 melhoresDias = Ilimitado, melhoresMinutos = Ilimitado;
    std::optional<Variant> escolhida;
    for (const Entrada &e : entradas) {
        if (e.estado == Entrada::Estado::ComPeriodo && e.dias >= 1) {
            if (e.dias < melhoresDias && e.minutos <= melhoresMinutos) {
                escolhida = e.numRegisto;
                melhoresDias = e.dias;
                melhoresMinutos = e.minutos;
            }
        } else if (e.estado == Entrada::Estado::SemPeriodo && !escolhida) {
            escolhida = e.numRegisto;
        }
    }
    return escolhida;
}

// First of all when ParamGeral asks so: the row without period, which
// overrides (type, window and stock are not asked).
std::optional<Variant> linhaSemPeriodo(ado::Connection &Conn, const Condicao &daLinha)
{
    if (LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("TabDescontosMandaDataVazia"), {}, {}, {}, Conn)
        != QLatin1String("1"))
        return std::nullopt;
    const auto semPeriodo = leitura(Conn,
                                    QStringLiteral("Select Top 1 NumRegisto From TabDescontos With (NoLock)")
                                        + daLinha.sql
                                        + QStringLiteral(" and IsNull(DataInicial,'')='' and "
                                                         "IsNull(DataFinal,'')='' Order By NumRegisto"),
                                    daLinha.valores);
    if (!semPeriodo)
        return std::nullopt;
    return semPeriodo->at(0);
}

// The candidate rows at the date and hour, those whose minimum stock the
// product lacks in the warehouse made void; nothing when the read fails.
std::optional<std::vector<Entrada>> candidatos(ado::Connection &Conn, const Condicao &doTipo,
                                               const QString &strProduto, const QString &strArmazem,
                                               const QString &data, const QString &hora)
{
    std::vector<Entrada> entradas;
    std::optional<Currency> saldo; // one balance of the product in the warehouse serves every row
    try {
        ado::Recordset rs = consultas::abre(
            Conn,
            QStringLiteral("Select Top %1 NumRegisto, DataInicial, DataFinal, HoraIni, HoraFim, ControloQuant "
                           "From TabDescontos With (NoLock)")
                    .arg(MaximoCandidatosTabDescontos)
                + doTipo.sql + QStringLiteral(" Order By DataInicial Desc"),
            doTipo.valores);
        for (; !rs.Eof(); rs.MoveNext()) {
            Linha r;
            for (int i = 0; i < 6; ++i)
                r << rs(i).Value();
            Entrada e = entrada(r, data, hora);
            const Currency minimo = dinheiroOuZero(r.at(5));
            if (minimo > Currency()) {
                if (!saldo) {
                    // A failing balance is reported by the balance itself and counts 0.
                    ChavesSaldoProduto chaves;
                    chaves.Produto = strProduto;
                    chaves.Armazem = strArmazem;
                    try {
                        saldo = saldoProduto(chaves, Conn, false, false);
                    } catch (const std::exception &) {
                        saldo = Currency();
                    }
                }
                if (*saldo < minimo)
                    e.estado = Entrada::Estado::NaoVale;
            }
            entradas.push_back(std::move(e));
        }
        rs.Close();
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return entradas;
}

// What the chosen row grants, written over the caller's outputs: the row
// (PrecoDesc, PrecoDigit, PrecoPro, Desc1-3Digit, DescCli, DescPro, ...,
// DescontoValor), the product's prices and discounts and the customer's
// discounts.
class Concessao {
public:
    struct Saidas {
        Currency &preco, &desconto1, &desconto2, &desconto3;
        QString &modo, &numeroPreco;
        qint16 &descontoValor;
    };
    Concessao(const Linha &r, const std::optional<Linha> &produto, const std::optional<Linha> &cliente, Saidas s)
        : m_r(r), m_produto(produto), m_cliente(cliente), m_s(s)
    {
    }

    // The row's mode: "P" the price, "T" price and discounts, "D" the
    // discounts; true when it granted something.
    bool aplica()
    {
        const QString modo = texto(m_r.at(0));
        if (modo == QLatin1String("P")) {
            m_s.modo = modo;
            preco();
        } else if (modo == QLatin1String("T")) {
            m_s.modo = modo;
            preco();
            zeraDescontos();
            Currency *descontos[] = {&m_s.desconto1, &m_s.desconto2, &m_s.desconto3};
            for (int i = 0; i < 3; ++i)
                if (const Currency d = dinheiroOuZero(m_r.at(3 + i)); d != Currency()) {
                    *descontos[i] = d;
                    m_concedeu = true;
                }
            descontoValor();
            if (doClienteOuProduto())
                descontosDoClienteOuProduto();
        } else if (modo == QLatin1String("D")) {
            m_s.modo = modo;
            zeraDescontos();
            if (!doClienteOuProduto()) {
                // The typed discounts as they are, zeros included.
                m_s.desconto1 = dinheiroOuZero(m_r.at(3));
                m_s.desconto2 = dinheiroOuZero(m_r.at(4));
                m_s.desconto3 = dinheiroOuZero(m_r.at(5));
                descontoValor();
                m_concedeu = true;
            } else {
                descontosDoClienteOuProduto();
            }
        }
        return m_concedeu;
    }

private:
    bool doClienteOuProduto() const { return !text::isBlank(texto(m_r.at(6))) || !text::isBlank(texto(m_r.at(7))); }

    // A value that cannot be read leaves its output as it was.
    void toma(Currency &saida, const std::optional<Linha> &fonte, int coluna)
    {
        if (!fonte)
            return;
        const Variant &v = fonte->at(coluna);
        if (v.isNull() || v.isEmpty())
            return;
        try {
            saida = v.toCurrency();
            m_concedeu = true;
        } catch (const std::exception &) {
        }
    }

    void preco()
    {
        const Currency digitado = dinheiroOuZero(m_r.at(1));
        const QString numero = texto(m_r.at(2));
        if (digitado != Currency()) {
            m_s.preco = digitado;
            m_concedeu = true;
        } else if (!text::isBlank(numero)) {
            m_s.numeroPreco = numero;
            const int n = numero.size() == 1 ? numero.at(0).unicode() - '0' : 0;
            if (n >= 1 && n <= 7)
                toma(m_s.preco, m_produto, n - 1);
        }
    }

    void descontosDoClienteOuProduto()
    {
        if (!text::isBlank(texto(m_r.at(6)))) {
            toma(m_s.desconto1, m_cliente, 0);
            toma(m_s.desconto2, m_cliente, 1);
            toma(m_s.desconto3, m_cliente, 2);
        } else {
            toma(m_s.desconto1, m_produto, 7);
            toma(m_s.desconto2, m_produto, 8);
            toma(m_s.desconto3, m_produto, 9);
        }
    }

    void zeraDescontos()
    {
        m_s.desconto1 = m_s.desconto2 = m_s.desconto3 = Currency();
        m_s.descontoValor = 0;
    }

    void descontoValor()
    {
        try {
            m_s.descontoValor = m_r.at(10).isNull() || m_r.at(10).isEmpty() ? qint16(0) : m_r.at(10).toInteger();
        } catch (const std::exception &) {
        }
    }

    const Linha &m_r;
    const std::optional<Linha> &m_produto;
    const std::optional<Linha> &m_cliente;
    Saidas m_s;
    bool m_concedeu = false;
};

} // namespace preco_descontos_tabela

void Calcula_Preco_Descontos_Tabela(const QString &strCliente, const QString &strProduto,
                                    const QString &strArmazem, const QString &strData, QString &strFlag,
                                    Currency &curPreco, Currency &curDesconto1, Currency &curDesconto2,
                                    Currency &curDesconto3, QString &strModo, QString &strNumeroPreco,
                                    const QString &strTipoMov, const QString &strHora, ado::Connection &Conn,
                                    qint16 &intDescontoValor)
{
    using namespace preco_descontos_tabela;
    strModo.clear();
    // An open connection is set; only a closed one may be unset (its text is
    // dear to make: it is read without the password).
    if (Conn.State() != ado::adStateOpen && Conn.ConnectionString().isEmpty())
        Conn = gConnEmpresa();
    if (Conn.State() != ado::adStateOpen)
        return;
    strFlag = QStringLiteral("N");

    // The stored lists rely on these tests: the warehouse's code followed by
    // ";" somewhere in Armazem, the type anywhere in Tipo.
    Condicao daLinha;
    daLinha.sql = QStringLiteral(" Where Cliente=? and Produto=? and CharIndex(?,Armazem)>0");
    daLinha.valores = {strCliente, strProduto, strArmazem + QLatin1Char(';')};
    Condicao doTipo = daLinha;
    if (!text::isBlank(strTipoMov))
        doTipo.e(QStringLiteral("(IsNull(Tipo,'')='' or CharIndex(?,Tipo)>0)"), {strTipoMov});

    const auto conta =
        leitura(Conn, QStringLiteral("Select Count(*) From TabDescontos With (NoLock)") + doTipo.sql, doTipo.valores);
    if (!conta || conta->at(0).toDouble() < 1)
        return;
    const QString hora = horaDoTeste(strHora);
    const QString data = gEDiv().PData(strData);

    std::optional<Variant> escolhida = linhaSemPeriodo(Conn, daLinha);
    if (!escolhida) {
        const auto entradas = candidatos(Conn, doTipo, strProduto, strArmazem, data, hora);
        if (!entradas)
            return;
        escolhida = escolhe(*entradas);
        if (!escolhida)
            return;
    }

    const auto linha = leitura(Conn,
                               QStringLiteral("Select PrecoDesc, PrecoDigit, PrecoPro, Desc1Digit, Desc2Digit, "
                                              "Desc3Digit, DescCli, DescPro, DataInicial, DataFinal, DescontoValor "
                                              "From TabDescontos With (NoLock) Where NumRegisto=?"),
                               {*escolhida});
    if (!linha)
        return;
    const Linha &r = *linha;
    const auto produto = leitura(Conn,
                                 QStringLiteral("Select PrecoVenda1, PrecoVenda2, PrecoVenda3, PrecoVenda4, "
                                                "PrecoVenda5, PrecoVenda6, PrecoVenda7, DescontoVenda1, "
                                                "DescontoVenda2, DescontoVenda3 From Produtos With (NoLock) "
                                                "Where Codigo=?"),
                                 {strProduto});
    const auto cliente = leitura(
        Conn, QStringLiteral("Select Desconto1, Desconto2, Desconto3 From Clientes With (NoLock) Where Codigo=?"),
        {strCliente});

    const QString validade =
        gEDiv().GData(texto(r.at(8))).left(5) + QLatin1Char('/') + gEDiv().GData(texto(r.at(9)));
    Concessao concessao(r, produto, cliente,
                        {curPreco, curDesconto1, curDesconto2, curDesconto3, strModo, strNumeroPreco,
                         intDescontoValor});
    const bool concedeu = concessao.aplica();
    strFlag = QLatin1String(concedeu ? "S" : "N") + validade;
}

} // namespace wd::pricing
