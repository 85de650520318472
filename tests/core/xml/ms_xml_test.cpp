#include "core/xml/ms_xml.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace ms_xml_test {

using wd::clsMSXML;
using wd::Variant;

TEST(ClsMsXml, BuildsTheDocumentElementByElement)
{
    clsMSXML doc;
    QDomElement root = doc.AddElement(QStringLiteral("Folha"));
    QDomElement row = doc.AddElement(QStringLiteral("Linha"), std::nullopt, root);
    doc.SetAttribute(QStringLiteral("Numero"), Variant(1), row);
    doc.AddElement(QStringLiteral("Valor"), Variant(QStringLiteral("A & B <c>")), row);
    doc.AddElement(QStringLiteral("Vazio"), std::nullopt, row);
    EXPECT_EQ(doc.XML(), QStringLiteral("<Folha><Linha Numero=\"1\"><Valor>A &amp; B &lt;c></Valor><Vazio/></Linha></Folha>\r\n"));
}

TEST(ClsMsXml, RefusedCharactersBecomeBlanksAndTheRestIsKept)
{
    struct Case { QString value; QString kept; };
    const Case cases[] = {
        {QStringLiteral("ab") + QChar(0x01) + QStringLiteral("cd"), QStringLiteral("ab cd")},
        {QStringLiteral("§1") + QChar(0x1F) + QChar(0xFFFF), QStringLiteral("§1  ")},
        {QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral(" x")},
        {QStringLiteral("tab\tcr\rlf\n"), QStringLiteral("tab\tcr\rlf\n")},
        {QStringLiteral("emoji \U0001F600 fica"), QStringLiteral("emoji \U0001F600 fica")},
    };
    for (const Case &c : cases) {
        clsMSXML doc;
        const QDomElement e = doc.AddElement(QStringLiteral("v"), Variant(c.value));
        EXPECT_EQ(e.text(), c.kept);
        EXPECT_EQ(e.text().size(), c.value.size());
    }
}

TEST(ClsMsXml, OnlyTheFirstElementWithoutParentBecomesTheRoot)
{
    clsMSXML doc;
    const QDomElement first = doc.AddElement(QStringLiteral("a"));
    const QDomElement second = doc.AddElement(QStringLiteral("b"), Variant("texto"));
    EXPECT_EQ(doc.objXML().documentElement(), first);
    EXPECT_TRUE(second.parentNode().isNull());
    EXPECT_EQ(second.text(), QStringLiteral("texto"));
    EXPECT_EQ(doc.XML(), QStringLiteral("<a/>\r\n"));
}

TEST(ClsMsXml, FailedStepsAreSkipped)
{
    clsMSXML doc;
    EXPECT_TRUE(doc.AddElement(QStringLiteral("1 mau")).isNull());
    QDomElement root = doc.AddElement(QStringLiteral("r"), Variant::null());
    EXPECT_TRUE(root.text().isEmpty());
    doc.SetAttribute(QStringLiteral("x"), Variant(QStringLiteral("a") + QChar(0x02)), root);
    doc.SetAttribute(QStringLiteral("mau nome"), Variant("1"), root);
    doc.SetAttribute(QStringLiteral("ok"), Variant("1"), QDomElement());
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("x")));
    EXPECT_EQ(root.attributes().count(), 0);
}

class ClsMsXmlFileTest : public wd::test::TempDirTest {};

TEST_F(ClsMsXmlFileTest, SavesAsUtf8AndSaysWhenItCouldNot)
{
    clsMSXML doc;
    doc.AddElement(QStringLiteral("Nome"), Variant(QStringLiteral("João")));
    const QString path = tempFile(QStringLiteral("lado.xml"));
    EXPECT_TRUE(doc.Save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QStringLiteral("<Nome>João</Nome>\r\n").toUtf8());
    EXPECT_FALSE(doc.Save(tempFile(QStringLiteral("falta/lado.xml"))));
}

TEST(NovoGuid, ThirtyEightUpperCaseCharactersDifferentEachTime)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString guid = wd::NovoGUID();
        EXPECT_EQ(guid.size(), 38);
        EXPECT_TRUE(form.match(guid).hasMatch()) << guid.toStdString();
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 1000);
}

} // namespace ms_xml_test
