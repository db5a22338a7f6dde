#!/usr/bin/python3
"""Makes the small damaged and hostile workbooks the tests open, one per kind.

Run with Debian's interpreter: /usr/bin/python3 tests/data/make_hostile.py
Each file is a small route workbook (縦断ｼｰﾄ, 区間外管, ＩＰ座標入力) with one
fault; the expected refusal of each is in the tests.
"""
import os
import struct
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
out_dir = os.path.join(here, "hostile")

DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
NS_R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
SHEETS = ["縦断ｼｰﾄ", "区間外管", "ＩＰ座標入力"]
STRINGS = ["No.1", "No.2", "No.3"]

# Three rows of the 当初 case: name, diameter, drop, station, span, ground.
ROWS = "".join(
    f'<row r="{5 + i}"><c r="A{5 + i}" t="s"><v>{i}</v></c><c r="B{5 + i}"><v>200</v></c>'
    f'<c r="D{5 + i}"><v>{i * 10}</v></c><c r="F{5 + i}"><v>12.5</v></c></row>'
    for i in range(3)
)


def sheet_xml(rows):
    return f"{DECL}<worksheet {NS}><sheetData>{rows}</sheetData></worksheet>"


def parts(profile_rows=ROWS, strings_rel=True, strings=STRINGS, sheet_targets=None, names=SHEETS):
    targets = sheet_targets or [f"worksheets/sheet{i + 1}.xml" for i in range(3)]
    sst = "".join(f"<si><t>{s}</t></si>" for s in strings)
    files = {
        "[Content_Types].xml": f'{DECL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/></Types>',
        "_rels/.rels": f'{DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f"{DECL}<workbook {NS} {NS_R}><sheets>"
        + "".join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 3}"/>' for i, n in enumerate(names))
        + "</sheets></workbook>",
        "xl/_rels/workbook.xml.rels": f'{DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        + (f'<Relationship Id="rId2" Type="{REL}sharedStrings" Target="sharedStrings.xml"/>' if strings_rel else "")
        + "".join(f'<Relationship Id="rId{i + 3}" Type="{REL}worksheet" Target="{t}"/>' for i, t in enumerate(targets))
        + "</Relationships>",
        "xl/sharedStrings.xml": f'{DECL}<sst {NS} count="{len(strings)}" uniqueCount="{len(strings)}">{sst}</sst>',
        "xl/worksheets/sheet1.xml": sheet_xml(profile_rows),
        "xl/worksheets/sheet2.xml": sheet_xml(""),
        "xl/worksheets/sheet3.xml": sheet_xml(""),
    }
    return files


def write(name, files, raw=None):
    path = os.path.join(out_dir, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for part, text in files.items():
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8") if isinstance(text, str) else text)
    if raw:
        raw(path)


def declare_size(part, size):
    """Rewrites the uncompressed size the zip declares for one part."""

    def patch(path):
        data = bytearray(open(path, "rb").read())
        name = part.encode()
        for sig, size_at, name_len_at, name_at in ((b"PK\x03\x04", 22, 26, 30), (b"PK\x01\x02", 24, 28, 46)):
            pos = 0
            while (pos := data.find(sig, pos)) >= 0:
                n = struct.unpack_from("<H", data, pos + name_len_at)[0]
                if data[pos + name_at : pos + name_at + n] == name:
                    struct.pack_into("<I", data, pos + size_at, size)
                pos += 4
        open(path, "wb").write(data)

    return patch


def cell_row(xml):
    return ROWS + xml


os.makedirs(out_dir, exist_ok=True)

# The reference: a route workbook that opens.
write("route.xlsx", parts())

# Misreadings a save would make permanent.
files = parts(strings_rel=False)
write("strings_not_linked.xlsx", files)
write("negative_row.xlsx", parts(ROWS.replace('<row r="5">', '<row r="-5">')))
write("column_beyond_sheet.xlsx", parts(ROWS.replace('<c r="F6">', '<c r="CRXQ6">')))
write("string_index_out_of_range.xlsx", parts(ROWS.replace('t="s"><v>2</v>', 't="s"><v>99</v>')))
write("reference_overflow.xlsx", parts(ROWS.replace('<c r="D6">', '<c r="D99999999999">')))
write("row_number_overflow.xlsx", parts(ROWS.replace('<row r="7">', '<row r="99999999999">')))
write("row_beyond_sheet.xlsx", parts(cell_row('<row r="1048577"><c r="A1048577"><v>1</v></c></row>')))
for label, value in (("nan", "NaN"), ("inf", "inf"), ("hex", "0x1p3")):
    write(f"number_{label}.xlsx", parts(ROWS.replace("<v>12.5</v>", f"<v>{value}</v>", 1)))
write("rows_out_of_order.xlsx", parts(ROWS + '<row r="6"><c r="G6"><v>1</v></c></row>'))
write("cell_in_wrong_row.xlsx", parts(ROWS.replace('<c r="F6">', '<c r="F9">')))
write("unknown_cell_type.xlsx", parts(ROWS.replace('<c r="B5">', '<c r="B5" t="x">')))
write("control_character_reference.xlsx", parts(strings=["No.&#1;1", "No.2", "No.3"]))
write("sheets_share_a_part.xlsx", parts(sheet_targets=["worksheets/sheet1.xml"] * 3))
write("sheet_named_twice.xlsx", parts(names=["縦断ｼｰﾄ", "縦断ｼｰﾄ", "ＩＰ座標入力"]))

# Bytes that are not what XML allows.
files = parts()
files["xl/worksheets/sheet1.xml"] = files["xl/worksheets/sheet1.xml"].encode("utf-8").replace(b"12.5", b"1\xff2", 1)
write("invalid_utf8.xlsx", files)

# Nesting a writer would recurse through.
deep = 100000
write("deep_nesting.xlsx", parts(ROWS.replace("<v>200</v>", "<v>200</v>" + "<x>" * deep + "</x>" * deep, 1)))

# Nesting inside the bound: opens, and saves.
write("nested_within_limit.xlsx", parts(ROWS.replace("<v>200</v>", "<v>200</v>" + "<x>" * 90 + "</x>" * 90, 1)))

# Column ranges that would be walked again and again.
files = parts()
files["xl/worksheets/sheet1.xml"] = files["xl/worksheets/sheet1.xml"].replace(
    "<sheetData>", "<cols>" + '<col min="1" max="16384" width="9"/>' * 20000 + "</cols><sheetData>")
write("overlapping_columns.xlsx", files)

# Sizes: a part declaring 4 GB, a part inflating past the limit, and one
# that inflates past the size it declares.
write("declares_4gb.xlsx", parts(), declare_size("xl/worksheets/sheet2.xml", 0xFFFFFFF0))
files = parts()
files["xl/worksheets/sheet2.xml"] = sheet_xml(" " * (9 << 20))
write("part_too_large.xlsx", files)
write("part_larger_than_declared.xlsx", files, declare_size("xl/worksheets/sheet2.xml", 1000))

# Parts sharing their bytes: the picture's central entry listed 40 times.
def overlap(path):
    data = bytearray(open(path, "rb").read())
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    central = data[offset:offset + size]
    pos = central.find(b"xl/media/photo.bin") - 46
    n, extra, comment = struct.unpack_from("<HHH", central, pos + 28)
    entry = central[pos:pos + 46 + n + extra + comment]
    copies = b""
    for i in range(40):
        copy = bytearray(entry)
        copy[46 + n - 5:46 + n - 4] = b"%c" % (ord("A") + i)  # photo.bin -> photA.bin, photB.bin, ...
        copies += copy
    struct.pack_into("<HHII", data, end + 8, count + 40, count + 40, size + len(copies), offset)
    data[offset + size:offset + size] = copies
    open(path, "wb").write(data)


files = parts()
files["xl/media/photo.bin"] = bytes(range(256)) * 8
write("parts_overlap.xlsx", files, overlap)

# Valid, but far out: they open, and cost what their filled cells cost.
write("zero_in_last_row.xlsx", parts(cell_row('<row r="1048576"><c r="D1048576"><v>0</v></c></row>')))
write("blank_in_last_row.xlsx", parts(cell_row('<row r="1048576"><c r="A1048576" t="inlineStr"><is><t> </t></is></c></row>')))
write("text_in_far_corner.xlsx",
      parts(cell_row('<row r="1048576"><c r="IV1048576" t="inlineStr"><is><t>遠い隅の長いメモ書き</t></is></c></row>')))

# A damaged legacy workbook: one bit of the legacy fixture flipped.
legacy = bytearray(open(os.path.join(here, "legacy_route.xls"), "rb").read())
legacy[2239] ^= 0x01
open(os.path.join(out_dir, "legacy_bit_flipped.xls"), "wb").write(legacy)
