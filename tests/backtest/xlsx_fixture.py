"""Small Excel workbooks (.xlsx) written for the tests, each part as Excel writes it.

A sheet is (name, rows); a row is a list of cells, or None for a row Excel leaves out (empty).
A cell is a str (a shared string), None (no cell), or a tuple:
  ("n", "7")        a number as Excel stores it
  ("inline", "x")   an inline string
  ("formula", "948")  a formula whose text result is cached, as ="948" gives
  ("date", 45292)   a date serial number in a cell formatted as a date
  ("bool", "1")     a truth value
  ("zeros", "7")    a number in a cell of the custom format 000
"""

import io
import zipfile
from xml.sax.saxutils import escape, quoteattr

# Cell styles of styles.xml: 0 general, 1 the built-in date format, 2 the custom format 000.
STYLES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
          '<numFmts count="1"><numFmt numFmtId="164" formatCode="000"/></numFmts>'
          '<cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>'
          '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/>'
          '<xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>')
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def sheet_xml(rows, strings):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<worksheet xmlns="%s" xmlns:r="%s"><sheetData>' % (MAIN, RELS)]
    for r, cells in enumerate(rows, 1):
        if cells is None:
            continue
        out.append('<row r="%d">' % r)
        for c, cell in enumerate(cells):
            if cell is None:
                continue
            ref = "%s%d" % (column_name(c), r)
            if isinstance(cell, str):
                if cell not in strings:
                    strings.append(cell)
                out.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, strings.index(cell)))
                continue
            kind, value = cell
            if kind == "n":
                out.append('<c r="%s"><v>%s</v></c>' % (ref, value))
            elif kind == "inline":
                out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value)))
            elif kind == "formula":
                out.append('<c r="%s" t="str"><f>"%s"</f><v>%s</v></c>'
                           % (ref, escape(value), escape(value)))
            elif kind == "date":
                out.append('<c r="%s" s="1"><v>%s</v></c>' % (ref, value))
            elif kind == "bool":
                out.append('<c r="%s" t="b"><v>%s</v></c>' % (ref, value))
            elif kind == "zeros":
                out.append('<c r="%s" s="2"><v>%s</v></c>' % (ref, value))
            else:
                raise ValueError(kind)
        out.append("</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def workbook(sheets, date1904=False, compression=zipfile.ZIP_DEFLATED):
    """The bytes of a workbook of `sheets`; its date serials count from 1904 when `date1904`."""
    strings = []
    parts = {}
    for i, (name, rows) in enumerate(sheets, 1):
        parts["xl/worksheets/sheet%d.xml" % i] = sheet_xml(rows, strings)
    parts["xl/sharedStrings.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<sst xmlns="%s" count="%d" uniqueCount="%d">' % (MAIN, len(strings), len(strings))
        + "".join("<si><t>%s</t></si>" % escape(s) for s in strings) + "</sst>")
    parts["xl/styles.xml"] = STYLES
    parts["xl/workbook.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<workbook xmlns="%s" xmlns:r="%s">' % (MAIN, RELS)
        + ('<workbookPr date1904="1"/>' if date1904 else "") + "<sheets>"
        + "".join('<sheet name=%s sheetId="%d" r:id="rId%d"/>' % (quoteattr(name), i, i)
                  for i, (name, _) in enumerate(sheets, 1)) + "</sheets></workbook>")
    links = "".join(
        '<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
        % (i, RELS, i) for i in range(1, len(sheets) + 1))
    n = len(sheets)
    links += ('<Relationship Id="rId%d" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
              '<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/>'
              % (n + 1, RELS, n + 2, RELS))
    parts["xl/_rels/workbook.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="%s">%s</Relationships>' % (PACKAGE_RELS, links))
    parts["_rels/.rels"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>' % (PACKAGE_RELS, RELS))
    parts["[Content_Types].xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="xml" ContentType="application/xml"/></Types>')
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        for name in ["[Content_Types].xml", "_rels/.rels"] + sorted(
                p for p in parts if p.startswith("xl/")):
            z.writestr(name, parts[name].encode("utf-8"))
    return out.getvalue()


def bomb(size=300 << 20, declared=None):
    """A workbook whose shared strings unpack to `size` bytes, most of them blanks (packed,
    about a thousandth of that); its headers say it unpacks to `declared` bytes when given."""
    good = zipfile.ZipFile(io.BytesIO(workbook([("Sheet1", [["期号", "开奖号码"]])])))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in good.infolist():
            data = good.read(info.filename)
            if info.filename != "xl/sharedStrings.xml":
                z.writestr(info.filename, data)
                continue
            member = zipfile.ZipInfo(info.filename)
            member.compress_type = zipfile.ZIP_DEFLATED
            with z.open(member, "w") as f:
                start = data[:data.index(b"<si>")]
                f.write(start)
                block = b" " * (1 << 20)
                for _ in range((size - len(start)) >> 20):
                    f.write(block)
                f.write(data[data.index(b"<si>"):])
            offset = member.header_offset
    archive = bytearray(out.getvalue())
    if declared is not None:
        # The local header's size field, and the directory entry's.
        archive[offset + 22:offset + 26] = declared.to_bytes(4, "little")
        name = b"xl/sharedStrings.xml"
        entry = archive.index(b"PK\x01\x02")
        while archive[entry + 46:entry + 46 + len(name)] != name:
            entry = archive.index(b"PK\x01\x02", entry + 4)
        archive[entry + 24:entry + 28] = declared.to_bytes(4, "little")
    return bytes(archive)
