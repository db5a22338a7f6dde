#!/usr/bin/python3
"""Makes the workbook fixtures of the tests that come from other programs.

Run with Debian's interpreter (python3-openpyxl and python3-xlwt):
    /usr/bin/python3 tests/data/make_fixtures.py
"""
import os

import openpyxl
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName
import xlwt

here = os.path.dirname(os.path.abspath(__file__))

# A route workbook written by another program: the route sheets with a few
# rows, and quantity sheets holding a formula, a bold text and a defined name.
book = openpyxl.Workbook()
profile = book.active
profile.title = "縦断ｼｰﾄ"
profile["B2"] = "縦 断 曲 線 計 算 調 書"
rows = [
    ("No.1", 200, 0, 0, 0, 12.5, 10.2, 10.2),
    ("No.2", 200, 0.02, 30, 30, 12.8, None, None),
    ("No.3", 250, 0, 65.5, 35.5, 13.1, 9.9, 9.85),
]
for i, row in enumerate(rows):
    for k, value in enumerate(row):
        if value is not None:
            profile.cell(row=5 + i, column=1 + k, value=value)
    profile.cell(row=5 + i, column=15, value="管" + str(i + 1))
outer = book.create_sheet("区間外管")
outer["B3"] = 9.5
outer["A24"] = "距　離"
outer["H35"] = "メモ: 埋設物は現地確認"
book.create_sheet("ＩＰ座標入力")
main = book.create_sheet("本管データ")
main["A1"] = "本管数量"
main["A1"].font = Font(bold=True)
main["C22"] = 1.5
main["D22"] = 2.25
main["E22"] = "=C22+D22"
book.create_sheet("人孔データ")["A1"] = "人孔数量"
book.defined_names.append(DefinedName("合計", attr_text="本管データ!$E$22"))
book.save(os.path.join(here, "foreign_route.xlsx"))

# A legacy .xls workbook with the route sheets' values.
legacy = xlwt.Workbook(encoding="utf-8")
sheet = legacy.add_sheet("縦断ｼｰﾄ")
for i, row in enumerate(rows):
    for k, value in enumerate(row):
        if value is not None:
            sheet.write(4 + i, k, value)
sheet.write(4, 13, "1号")
legacy.add_sheet("区間外管").write(2, 1, "9.5")
ip = legacy.add_sheet("ＩＰ座標入力")
for i, (x, y) in enumerate([(0, 0), (40.5, 10), (90, 12.25)]):
    ip.write(4 + i, 1, x)
    ip.write(4 + i, 2, y)
legacy.save(os.path.join(here, "legacy_route.xls"))
