// Our XML reader against Expat: on the same bytes, split anywhere, both give the same elements,
// attributes and text, or both refuse the document. Where we refuse by choice what Expat reads
// (a document type, an encoding other than UTF-8 and UTF-16), ours must give its refusal; the
// XML declaration it checks only as far as the encoding, so it may take one Expat refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/lector_xml.h"
#include "xlsx/expat_xml.h"

namespace manifiesto::xlsx {
namespace {

// Gives the text in pieces of the given sizes, the last one repeated.
class FuenteTexto : public FuenteBytes {
  public:
    FuenteTexto(std::string texto, std::vector<std::size_t> trozos)
        : texto_(std::move(texto)), trozos_(std::move(trozos)) {}
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        const std::size_t trozo = trozos_[std::min(vez_++, trozos_.size() - 1)];
        const std::size_t n = std::min({capacidad, trozo, texto_.size() - pos_});
        std::copy_n(texto_.data() + pos_, n, destino);
        pos_ += n;
        return n;
    }
    const std::string& Nombre() const override { return nombre_; }

  private:
    std::string texto_;
    std::vector<std::size_t> trozos_;
    std::size_t pos_ = 0;
    std::size_t vez_ = 0;
    std::string nombre_ = "xl/worksheets/sheet1.xml";
};

// Writes down every event; adjacent texts are joined, since either reader may split them.
class Registro : public prueba::ReceptorExpat {
  public:
    void Inicio(std::string_view nombre, std::span<const AtributoXml> atributos) override {
        eventos += "<" + std::string(nombre);
        for (const AtributoXml& a : atributos)
            eventos += " " + std::string(a.nombre) + "=[" + std::string(a.valor) + "]";
        eventos += ">";
    }
    void Fin(std::string_view nombre) override { eventos += "</" + std::string(nombre) + ">"; }
    void Texto(std::string_view texto) override { eventos += "{" + std::string(texto) + "}"; }
    std::string eventos;
};

// Our reader's events into the same record.
void LeerConLector(FuenteBytes& fuente, Registro& registro) {
    LectorXml xml(fuente);
    for (;;) {
        switch (xml.Siguiente()) {
            case LectorXml::Evento::Inicio:
                registro.Inicio(xml.Nombre(), xml.Atributos());
                break;
            case LectorXml::Evento::Fin:
                registro.Fin(xml.Nombre());
                break;
            case LectorXml::Evento::Texto:
                registro.Texto(xml.Texto());
                break;
            case LectorXml::Evento::FinDocumento:
                return;
        }
    }
}

std::string Unir(std::string eventos) {
    std::string unidos;
    for (std::size_t i = 0; i < eventos.size(); ++i) {
        if (eventos[i] == '}' && i + 1 < eventos.size() && eventos[i + 1] == '{') {
            ++i;
            continue;
        }
        unidos += eventos[i];
    }
    return unidos;
}

// The events, or "ERROR " and the kind of refusal: "tipo" for a document type, "codificación"
// for an encoding we do not take, nothing for malformed XML.
std::string Eventos(const std::string& xml, std::vector<std::size_t> trozos, bool conExpat) {
    FuenteTexto fuente(xml, std::move(trozos));
    Registro registro;
    try {
        if (conExpat) {
            prueba::AnalizarConExpat(fuente, registro);
        } else {
            LeerConLector(fuente, registro);
        }
    } catch (const Error& e) {
        const std::string mensaje = e.what();
        if (mensaje.find("declaración de tipo") != std::string::npos)
            return "ERROR tipo";
        if (mensaje.find("usa la codificación") != std::string::npos)
            return "ERROR codificación";
        return "ERROR ";
    }
    return Unir(registro.eventos);
}

bool Rechazado(const std::string& eventos) {
    return eventos.starts_with("ERROR");
}

// Ours agrees with Expat: the same events, or both refusing, ours too for a document type where
// Expat met one.
void Acorde(const std::string& propio, const std::string& expat, const std::string& xml) {
    if (expat == "ERROR tipo")
        EXPECT_EQ(propio, expat) << xml;
    else if (Rechazado(expat))
        EXPECT_TRUE(Rechazado(propio)) << propio << "\n" << xml;
    else
        EXPECT_EQ(propio, expat) << xml;
}

// The document without its XML declaration, or as it is when it has none.
std::string SinDeclaracion(const std::string& xml) {
    const std::size_t bom = xml.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (xml.compare(bom, 5, "<?xml") != 0 || xml.size() < bom + 6 ||
        std::string_view(" \t\r\n").find(xml[bom + 5]) == std::string_view::npos) {
        return xml;
    }
    const std::size_t cierre = xml.find("?>", bom + 5);
    return cierre == std::string::npos ? xml : xml.substr(0, bom) + xml.substr(cierre + 2);
}

// The cells the sheet reader gives for the rows a random sheet has (the walk's columns), the
// whole sheet read; or the error.
std::string Celdas(const std::string& xml, std::vector<std::size_t> trozos) {
    FuenteTexto fuente(xml, std::move(trozos));
    const std::vector<bool> estilosFecha{false, true};
    std::string salida;
    try {
        LectorHoja hoja(fuente, estilosFecha, false);
        // To the end, where a malformed sheet fails.
        while (const FilaLeida* leida = hoja.Siguiente()) {
            if (leida->numero > 12)
                continue;
            for (std::size_t i = 0; i < FilaLeida::kCeldas; ++i) {
                const CeldaLeida& c = leida->celdas[i];
                if (c.tipo == CeldaLeida::Tipo::Vacia)
                    continue;
                salida += std::to_string(leida->numero) + ":" + std::to_string(i) + "=" +
                          std::to_string(static_cast<int>(c.tipo)) + "|" + c.texto + "|" +
                          std::to_string(c.numero) + "|" + std::to_string(c.indice) + ";";
            }
        }
    } catch (const Error&) {
        return "ERROR";
    }
    return salida;
}

// Whether Expat refused it; our reader must agree (see Acorde), or have taken an XML declaration
// Expat refused and then read what Expat reads without it; and the sheet reader (whose commonest
// cells skip the events) must give the same cells as from Expat's copy.
bool Comparar(const std::string& xml, const std::vector<std::size_t>& trozos) {
    const std::string expat = Eventos(xml, trozos, true);
    const std::string propio = Eventos(xml, trozos, false);
    std::string leido = xml;
    if (Rechazado(expat) && expat != "ERROR tipo" && !Rechazado(propio)) {
        leido = SinDeclaracion(xml);
        EXPECT_NE(leido, xml) << "solo la declaración puede separarlos: " << xml;
        EXPECT_EQ(propio, Eventos(leido, trozos, true)) << xml;
    } else {
        Acorde(propio, expat, xml);
    }
    const std::string copia = prueba::CopiaConExpat(leido);
    EXPECT_EQ(Rechazado(propio) || Rechazado(copia) ? "ERROR" : Celdas(copia, {1 << 20}),
              Celdas(xml, trozos))
        << xml;
    return Rechazado(expat);
}

// A worksheet with the variety writers produce: prefixes, quotes, references, CDATA, comments,
// processing instructions, rich text, phonetic runs, formulas, cells and rows without `r`.
std::string HojaAlAzar(std::mt19937& azar) {
    const auto uno = [&](std::initializer_list<const char*> opciones) {
        std::uniform_int_distribution<std::size_t> d(0, opciones.size() - 1);
        return std::string(*(opciones.begin() + static_cast<std::ptrdiff_t>(d(azar))));
    };
    const auto moneda = [&] { return std::uniform_int_distribution<int>(0, 1)(azar) == 1; };
    const std::string px = uno({"", "x:", "ns0:"});
    const std::string q = uno({"\"", "'"});
    const auto atr = [&](const std::string& n, const std::string& v) {
        return " " + n + uno({"=", " = ", "=\n"}) + q + v + q;
    };
    const auto texto = [&] {
        return uno({"Lima", "a&amp;b", "&lt;x&gt;", "&quot;&apos;", "&#65;&#x42;&#x10437;", "ñandú",
                    "<![CDATA[<c>&amp;]]>", "a\r\nb\rc", "  1  ", "x]y]]z", "_x0041_", ""});
    };
    std::string x = uno({"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n",
                         "<?xml version='1.0'?>", "", "\xEF\xBB\xBF<?xml version=\"1.0\"?>",
                         "<!-- hecho a mano -->\n"});
    x += "<" + px + "worksheet xmlns" + (px.empty() ? "" : ":" + px.substr(0, px.size() - 1)) +
         "=" + q + "http://schemas.openxmlformats.org/spreadsheetml/2006/main" + q + ">";
    x += "<" + px + "dimension ref=" + q + "A1:O9" + q + "/>";
    x += "<" + px + "sheetData>";
    const int filas = std::uniform_int_distribution<int>(1, 8)(azar);
    for (int f = 0; f < filas; ++f) {
        const int fila = 3 + f;
        x += "<" + px + "row" + (moneda() ? atr("r", std::to_string(fila)) : "") +
             (moneda() ? atr("spans", "1:15") : "") + uno({">", " >", "\n>"});
        const int celdas = std::uniform_int_distribution<int>(0, 5)(azar);
        for (int c = 0; c < celdas; ++c) {
            const std::string col = uno({"A", "B", "D", "F", "I", "K", "O", "P"});
            std::vector<std::string> as;
            if (moneda())
                as.push_back(atr("r", col + std::to_string(fila)));
            const std::string tipo = uno({"", "s", "n", "str", "inlineStr", "b", "e", "d"});
            if (!tipo.empty())
                as.push_back(atr("t", tipo));
            if (moneda())
                as.push_back(atr("s", uno({"0", "1", "7"})));
            std::shuffle(as.begin(), as.end(), azar);
            x += "<" + px + "c";
            for (const auto& a : as)
                x += a;
            if (moneda() && moneda()) {
                x += uno({"/>", " />"});
                continue;
            }
            x += ">";
            if (moneda())
                x += "<" + px + "f>SUM(A1:A2)&amp;1</" + px + "f>";
            if (tipo == "inlineStr") {
                x += "<" + px + "is>";
                if (moneda()) {
                    x += "<" + px + "t>" + texto() + "</" + px + "t>";
                } else {
                    x += "<" + px + "r><" + px + "rPr><" + px + "b/></" + px + "rPr><" + px +
                         "t xml:space=\"preserve\">" + texto() + "</" + px + "t></" + px + "r>";
                    x += "<" + px + "rPh sb=\"0\" eb=\"1\"><" + px + "t>ヨミ</" + px + "t></" + px +
                         "rPh>";
                    x += "<" + px + "r><" + px + "t>" + texto() + "</" + px + "t></" + px + "r>";
                }
                x += "</" + px + "is>";
            } else {
                std::string v = uno({"12", " 3.5 ", "0", "1", "true", "1e3", "2024-03-01",
                                     "<![CDATA[7]]>", "&#49;&#x32;", "abc", ""});
                if (tipo == "str")
                    v = texto();
                x += "<" + px + "v>" + v + "</" + px + "v" + uno({">", " >"});
            }
            x += uno({"", "<!-- nota -->", "<?pi datos?>", "\n"});
            x += "</" + px + "c>";
        }
        x += "</" + px + "row>";
    }
    x += "</" + px + "sheetData></" + px + "worksheet>" + uno({"", "\n", "<!-- fin -->"});
    return x;
}

// One small change that often breaks the document, sometimes not.
std::string Mutar(std::string x, std::mt19937& azar) {
    static const std::vector<std::string> piezas = {"<",
                                                    ">",
                                                    "&",
                                                    "\"",
                                                    "'",
                                                    "/",
                                                    ";",
                                                    "]]>",
                                                    "\r",
                                                    "\x01",
                                                    "\xC3",
                                                    "\xFF",
                                                    "\xED\xA0\x80",
                                                    "&#0;",
                                                    "&#xD800;",
                                                    "&bogus;",
                                                    "<!DOCTYPE x>",
                                                    "<?xml version=\"1.0\"?>",
                                                    "</x>",
                                                    "<x>",
                                                    "--",
                                                    "=",
                                                    " ",
                                                    "\xEF\xBF\xBE",
                                                    "&#x110000;",
                                                    "<![CDATA[",
                                                    "x:",
                                                    "\0"};
    if (x.empty())
        return x;
    std::uniform_int_distribution<std::size_t> lugar(0, x.size() - 1);
    std::uniform_int_distribution<std::size_t> pieza(0, piezas.size() - 1);
    const std::size_t i = lugar(azar);
    std::string p = piezas[pieza(azar)];
    if (p == std::string("\0", 0))
        p = std::string(1, '\0');
    switch (std::uniform_int_distribution<int>(0, 3)(azar)) {
        case 0:
            x.erase(i, 1);
            break;
        case 1:
            x.insert(i, p);
            break;
        case 2:
            x.replace(i, 1, p);
            break;
        default:
            x.resize(i);
            break;
    }
    return x;
}

TEST(LectorXml, IgualQueExpatEnHojasAlAzarYMutadas) {
    std::mt19937 azar(20261216);
    int rechazadas = 0;
    constexpr int kHojas = 3000;
    for (int i = 0; i < kHojas; ++i) {
        std::string x = HojaAlAzar(azar);
        const int mutaciones = std::uniform_int_distribution<int>(0, 2)(azar);
        for (int m = 0; m < mutaciones; ++m)
            x = Mutar(std::move(x), azar);
        const std::size_t trozo = std::uniform_int_distribution<std::size_t>(1, 64)(azar);
        rechazadas += Comparar(x, {1 << 20}) ? 1 : 0;
        Comparar(x, {trozo});
        if (HasFailure())
            return;
    }
    // Both kinds of document were tried.
    EXPECT_GT(rechazadas, kHojas / 10);
    EXPECT_LT(rechazadas, kHojas * 9 / 10);
}

TEST(LectorXml, IgualQueExpatCortandoEnCadaByte) {
    const std::string x =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- c --><?p q?>"
        "<x:worksheet xmlns:x='urn:m'><x:sheetData><x:row r=\"5\" >"
        "<x:c r='A5' t=\"inlineStr\"><x:is><x:r><x:t>a&amp;&#x42;\r\nñ</x:t></x:r>"
        "<x:rPh><x:t>no</x:t></x:rPh></x:is></x:c>"
        "<x:c\nt = 's' r=\"D5\" s='1'><x:v>&#51;</x:v></x:c>"
        "<x:c t=\"str\"><x:f>1</x:f><x:v><![CDATA[u]]]]><![CDATA[>v\r\n]]></x:v></x:c>"
        "<x:c r=\"I5\" a=\"&lt;&#9;&quot;\r\n\"/></x:row><x:row><x:c><x:v> 2 </x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>\n<!-- fin -->";
    for (std::size_t corte = 1; corte <= x.size(); ++corte) {
        Comparar(x, {corte, 1 << 20});
        Comparar(x, {corte});
        if (HasFailure())
            return;
    }
}

TEST(LectorXml, IgualQueExpatEnCasosLimite) {
    const std::string casos[] = {
        "<w\t\r\na\r\n=\r\n'x'\r\n/>",
        "<w a='&#x20;&#32;&#9;&#10;&#13;' b=\"'\" c='\"' d=\"a\r\n\tb\rc\nd\"/>",
        "<w>&#x10FFFF;&#0000065;&#x0041;</w>",
        "<w><![CDATA[]]><!----><?a?><?a  b ?><?xml-x?></w>",
        "<w>]]</w>",
        "<w>]</w>",
        "<w>\r</w>",
        "<w>a\r\r\nb</w>",
        "<w:x:y/>",
        "<:w/>",
        "<_w.-1/>",
        "<w a='1' a:a='2' A='3'/>",
        "<?xml version='1.0' encoding='utf-8' standalone='no' ?><w/>",
        "<?xml version=\"1.0\"?>\n\n<w/>\n\n",
        "<?xml version=\"1.1\"?><w/>",
        "<?xml  version = \"1.0\"  encoding = \"UTF-8\" ?><w/>",
        "\xEF\xBB\xBF<w/>",
        "<w>\xC3\xB1\xE2\x82\xAC\xF0\x90\x90\xB7</w>",
        "<?pi?><w/>",
        "<w>&#x;</w>",
        "<?xml version='1.0'?><?xml version='1.0'?><w/>",
        "<w/><!-- x -->texto",
        "<w/>\x01",
        "<w>&#xFFFE;</w>",
        "<w>\xEF\xBF\xBE</w>",
        "<w>\xF4\x90\x80\x80</w>",
        "<w>\xE0\x80\x80</w>",
        "<w>\xED\xA0\x80</w>",
        "<w a='&#60;'>&#60;&#x3C;</w>",
        "<w a='a&b'/>",
        "<w a='&#38;#60;'/>",
        "<w>\t \n</w >",
        "<w><a/><b></b ><c\n/></w>",
        "<w><!-- a --->",
        "<w><!-- a - b --></w>",
        "<w><![CDATA[a]]]></w>",
        "<!-- a --><!-- b --><w/><?p?>",
        // What the sheet reader takes without events must close what the events opened.
        "<x:worksheet xmlns:x='urn:m'><x:sheetData><x:row r=\"5\"><c r=\"D5\"><v>1</v></c></row>"
        "<row r=\"6\"><c r=\"D6\"><v>2</v></c></row></x:sheetData></x:worksheet>",
        "<x:worksheet xmlns:x='urn:m'><x:sheetData><x:row r=\"5\"><c r=\"D5\"><v>1</v></c></row>"
        "<row r=\"6\"><c r=\"D6\"><v>2</v></c></x:row></x:sheetData></x:worksheet>",
        "<worksheet><sheetData><row r=\"5\"><c r=\"D5\"><v>1</v></c></row><row r=\"6\">"
        "<c r=\"D6\"><v>2</v></c></row></sheetData></worksheet>",
    };
    for (const auto& x : casos) {
        for (const std::size_t trozo : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20})
            Comparar(x, {trozo});
    }
}

// Texts, tags and prologs larger than the scanner's buffer.
TEST(LectorXml, IgualQueExpatConPiezasGrandes) {
    const std::string mucho((1 << 20) + 4099, 'a');
    const std::string celda = "<row r='5'><c r='A5' t='str'><v>";
    const std::string casos[] = {
        "<worksheet><sheetData>" + celda + mucho + "&amp;\r\n" + mucho +
            "</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData>" + celda + "<![CDATA[" + mucho +
            "]]></v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row r='5'><c r='A5' t='str' x='" + mucho +
            "'><v>1</v></c></row></sheetData></worksheet>",
        "<!--" + mucho + "--><worksheet><sheetData>" + celda +
            "1</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData>" + celda + "&" + mucho + ";</v></c></row></sheetData></worksheet>",
    };
    for (const auto& x : casos) {
        for (const std::size_t trozo : {std::size_t{4093}, std::size_t{1} << 22})
            Comparar(x, {trozo});
    }
}

TEST(LectorXml, UnaEtiquetaDesmedidaSeRechazaSinAgotarLaMemoria) {
    FuenteTexto fuente("<w><x a='" + std::string(std::size_t{33} << 20, 'a') + "'/></w>",
                       {1 << 20});
    Registro registro;
    try {
        LeerConLector(fuente, registro);
        FAIL() << "se esperaba un error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("elemento desmedido"), std::string::npos) << e.what();
    }
}

TEST(LectorXml, RechazaLoQueExpatRechaza) {
    const std::string malos[] = {
        "",
        "<w>",
        "<w></x>",
        "<w><a></w></a>",
        "<w/>texto",
        "texto<w/>",
        "<w/><w/>",
        "<w a='1' a='2'/>",
        "<w a='1'b='2'/>",
        "<w a=1/>",
        "<w a='<'/>",
        "<w>&nada;</w>",
        "<w>&#0;</w>",
        "<w>&#xD800;</w>",
        "<w>&#X41;</w>",
        "<w>&amp</w>",
        "<w>]]></w>",
        "<w><!-- a -- b --></w>",
        "<w><?xml version='1.0'?></w>",
        "<w>\x01</w>",
        "<w>\xC3</w>",
        "<w>\xC0\x80</w>",
        "<w><![CDATA[sin cerrar</w>",
        "< w/>",
        "<w / >",
        "<1w/>",
        "<w></ w>",
        "<w><!DOCTYPE x></w>",
        "<?xml version='1.0'?><!DOCTYPE w [<!ENTITY a 'b'>]><w>&a;</w>",
        "\xFF\xFE<\0w\0/\0>\0",
    };
    for (const auto& x : malos) {
        const std::string expat = Eventos(x, {1 << 20}, true);
        EXPECT_TRUE(Rechazado(expat)) << x;
        Acorde(Eventos(x, {1 << 20}, false), expat, x);
        Acorde(Eventos(x, {1}, false), expat, x);
    }
}

// UTF-16 in the byte order UTF-16LE names, from UTF-8 text.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string salida;
    for (const char16_t u : Utf8AUtf16(utf8)) {
        const char alto = static_cast<char>(u >> 8);
        const char bajo = static_cast<char>(u & 0xFF);
        salida += bigEndian ? alto : bajo;
        salida += bigEndian ? bajo : alto;
    }
    return salida;
}

// UTF-16 in either byte order, with and without a byte-order mark, declared rightly or wrongly,
// and UTF-8 names of the Latin-1 range: the same events as Expat, or a refusal where it refuses.
TEST(LectorXml, Utf16YUtf8ComoExpat) {
    const std::string doc = "<w a='\xC3\xA9 &#x10437;'>\xC3\xB1\xF0\x90\x90\xB7</w>";
    const auto decl = [](const std::string& nombre) {
        return "<?xml version='1.0' encoding='" + nombre + "'?>";
    };
    const std::string casos[] = {
        "\xFF\xFE" + Utf16(doc, false),
        "\xFE\xFF" + Utf16(doc, true),
        Utf16(doc, false),
        Utf16(doc, true),
        "\xFF\xFE" + Utf16(decl("UTF-16") + doc, false),
        "\xFE\xFF" + Utf16(decl("utf-16") + doc, true),
        Utf16(decl("UTF-16LE") + doc, false),
        Utf16(decl("UTF-16BE") + doc, true),
        Utf16(decl("UTF-16BE") + doc, false),
        Utf16(decl("UTF-8") + doc, false),
        "\xFF\xFE" + Utf16(doc, false) + std::string(1, '\0'),  // an odd byte at the end
        "\xFF\xFE" + Utf16("<w>", false) + "\x3D\xD8" + Utf16("</w>", false),  // lone surrogate
        decl("UTF-8") + doc,
        "\xEF\xBB\xBF" + decl("utf-8") + doc,
        decl("UTF-16") + "<w/>",
        "<w\xC2\xAA/>",
        "<w\xC2\xB7 \xC3\x80='1'/>",
        "<w\xC3\x97/>",
    };
    for (const auto& x : casos) {
        for (const std::size_t trozo : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20})
            Acorde(Eventos(x, {trozo}, false), Eventos(x, {trozo}, true), x);
    }
}

// What we refuse by choice, Expat reading it or not: a document type, whatever follows it, and
// any declared encoding but UTF-8 and UTF-16, in UTF-8 or UTF-16 bytes.
TEST(LectorXml, RechazaTipoDeDocumentoYOtrasCodificaciones) {
    const std::string tipo =
        "la parte «xl/worksheets/sheet1.xml» trae una declaración de tipo de documento, que un "
        "libro no usa";
    const auto codificacion = [](const std::string& nombre) {
        return "el XML de la parte «xl/worksheets/sheet1.xml» usa la codificación «" + nombre +
               "», que no se admite";
    };
    const auto decl = [](const std::string& nombre) {
        return "<?xml version='1.0' encoding='" + nombre + "'?>";
    };
    const struct {
        std::string xml;
        std::string mensaje;
    } casos[] = {
        {"<!DOCTYPE w><w/>", tipo},
        {"<?xml version='1.0'?><!DOCTYPE w [<!ENTITY a 'aaaa'><!ENTITY b '&a;&a;'>]><w>&b;</w>",
         tipo},
        {"<!-- a -->\n<!DOCTYPE w SYSTEM 'http://ejemplo.invalid/w.dtd'><w/>", tipo},
        {"<!DOCTYPE w PUBLIC \"{\" 'c'><w/>", tipo},
        {"<!DOCTYPEw", tipo},
        {"\xFF\xFE" + Utf16("<!DOCTYPE w><w/>", false), tipo},
        {decl("ISO-8859-1") + "<w a='\xE9'>\xF1</w>", codificacion("ISO-8859-1")},
        {decl("iso-8859-1") + "<w/>", codificacion("iso-8859-1")},
        {"\xEF\xBB\xBF" + decl("US-ASCII") + "<w>c</w>", codificacion("US-ASCII")},
        {decl("windows-1252") + "<w/>", codificacion("windows-1252")},
        {decl("latin1") + "<w/>", codificacion("latin1")},
        {decl("") + "<w/>", codificacion("")},
        {Utf16(decl("ISO-8859-1") + "<w/>", true), codificacion("ISO-8859-1")},
    };
    for (const auto& c : casos) {
        for (const std::size_t trozo : {std::size_t{1}, std::size_t{1} << 20}) {
            FuenteTexto fuente(c.xml, {trozo});
            Registro registro;
            try {
                LeerConLector(fuente, registro);
                ADD_FAILURE() << "se leyó: " << c.xml;
            } catch (const Error& e) {
                EXPECT_EQ(e.what(), c.mensaje) << c.xml;
            }
        }
    }
}

// Only the encoding is read from the XML declaration; the rest is checked just enough to refuse
// what is no declaration. Where Expat is stricter, Comparar lets ours take the declaration and
// holds it to Expat on the rest.
TEST(LectorXml, DeclaracionesComoExpat) {
    const std::string casos[] = {
        "<?xml version='1.0' encoding='UTF-8' standalone='yes'?><w/>",
        "<?xml version = \"1.0\" ?><w/>",
        "<?xml version='1.0' encoding='UTF-8' ?>\r\n<w/>",
        "<?xml version='2.0'?><w/>",
        "<?xml version='1 0'?><w/>",
        "<?xml version='1.0' standalone='yes' encoding='UTF-8'?><w/>",
        "<?xml version='1.0' standalone='maybe'?><w/>",
        "<?xml encoding='UTF-8'?><w/>",
        "<?xml version='1.0'standalone='no'?><w/>",
        "<?xml version='1.0' extra='1'?><w/>",
        "<?xml version='1.0' version='1.0'?><w/>",
        "<?xml version='1.0\"?><w/>",
        "<?xml version='1.0' encoding?><w/>",
        "<?xml version='1.0' =''?><w/>",
        "<?xml version='1.0'?>",
        "<?xml version='1.0'",
        "<!-- a --><?xml version='1.0'?><w/>",
        "<w/><!DOCTYPE x>",
        "<!ELEMENT x><w/>",
    };
    for (const auto& x : casos) {
        for (const std::size_t trozo : {std::size_t{1}, std::size_t{1} << 20})
            Comparar(x, {trozo});
    }
    // Refused as malformed, not taken.
    for (const std::string x :
         {"<?xml version='1.0' extra='1'?><w/>", "<?xml encoding='UTF-8'?><w/>",
          "<?xml version='1.0'standalone='no'?><w/>", "<?xml version='1.0' version='1.0'?><w/>"}) {
        EXPECT_EQ(Eventos(x, {1 << 20}, false), "ERROR ") << x;
    }
}

// Nothing is held back for another parser: a prolog of any length is read as it comes.
TEST(LectorXml, PrologoLargoComoExpat) {
    const std::string comentario = "<!--" + std::string(std::size_t{3} << 20, 'c') + "-->";
    for (const std::string& x :
         {comentario + "<w/>", "<?xml version='1.0'?>" + comentario + "<?pi x?>\n<w>a</w>",
          comentario + "texto<w/>"}) {
        Comparar(x, {std::size_t{1} << 16});
    }
}

// Expat checks a start tag's attributes for repeats with a hash table; the scanner sorts many,
// so a tag of a hundred thousand attributes costs n log n, and gives what Expat gives.
TEST(LectorXml, MuchosAtributosComoExpat) {
    std::string atributos;
    for (int i = 0; i < 100000; ++i)
        atributos += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    for (const std::string& x : {"<w" + atributos + "/>", "<w" + atributos + " a77='x'/>",
                                 "<w a='1'" + atributos + " b='2' a='3'/>"}) {
        Comparar(x, {std::size_t{1} << 16});
    }
}

TEST(LectorXml, AnidamientoLimitado) {
    std::string x;
    for (int i = 0; i < 256; ++i)
        x += "<a>";
    for (int i = 0; i < 256; ++i)
        x += "</a>";
    EXPECT_EQ(Eventos(x, {1 << 20}, false), Eventos(x, {1 << 20}, true));
    FuenteTexto fuente("<w>" + x + "</w>", {1 << 20});
    Registro registro;
    try {
        LeerConLector(fuente, registro);
        FAIL() << "se esperaba un error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "el XML de la parte «xl/worksheets/sheet1.xml» anida más de 256 elementos "
                     "(línea 1)");
    }
}

// Line feeds are counted while whole blocks of bytes are checked at once: the line an error gives
// is Expat's, with line feeds before it in runs of every length, read in pieces of every size.
TEST(LectorXml, LaLineaDeUnErrorComoExpat) {
    std::mt19937 azar(1712);
    for (int vuelta = 0; vuelta < 200; ++vuelta) {
        std::string x = "<w>";
        const int lineas = static_cast<int>(azar() % 300);
        for (int i = 0; i < lineas; ++i)
            x += std::string(azar() % 90, ' ') + (azar() % 3 == 0 ? "<v>1</v>" : "") + "\n";
        x += azar() % 2 == 0 ? "\x01" : "</x>";
        x += "</w>";
        const std::size_t trozo = 1 + azar() % 200;
        const auto mensaje = [&](bool conExpat) {
            FuenteTexto fuente(x, {trozo});
            Registro registro;
            try {
                if (conExpat)
                    prueba::AnalizarConExpat(fuente, registro);
                else
                    LeerConLector(fuente, registro);
            } catch (const Error& e) {
                const std::string texto = e.what();
                return texto.substr(0, texto.find(':', texto.find("(línea")));
            }
            return std::string("(sin error)");
        };
        ASSERT_EQ(mensaje(false), mensaje(true)) << lineas << " líneas, trozos de " << trozo;
    }
}

}  // namespace
}  // namespace manifiesto::xlsx
