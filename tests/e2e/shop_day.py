#!/usr/bin/python3
"""One shop day with the program as it ships: the built program folder copied afresh for each
scenario, run under Xvfb with openbox and driven by real keys and clicks. The shop's data (the
database, the simulated reader's card) carries over from one scenario to the next; each scenario
checks what the shop relies on afterwards in the database, the printed PDF and the card.

    shop_day.py --build DIR --db-tool PATH --engine sqlite|postgresql [--screen 1280x1024] [--keep]
                [SCENARIO ...]

The PostgreSQL run takes its server from TILLORA_TEST_PG_* (scripts/with_postgres.sh)."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

from desktop import Desktop, StepFailed, run

SKIP = 77
PROGRAM_FILES = ["Tillora", "tilvex.so", "mebrin.so", "supvane.so", "libtillora_rf.so", "tillora-card",
                 "Data/qndata.bak"]
# What the shop's day leaves in the program folder: settings, the embedded database, and the
# simulated reader's card, kept where a shop keeps it, in the program folder.
SHOP_FILES = ["config.ini", "Data/qndata.db", "simulated_card.txt"]
MAIN = "Tillora"  # the main window's title; message boxes of the program share it
MESSAGE_BOX = "QuenloTillora"  # the title of the message boxes of the windows

# Menus of the main window, left to right, and their items (separators are skipped by the keys).
MENUS = {
    "前台营业": (0, 0),
    "商品入库": (1, 2),
    "会员管理": (2, 0),
    "销售明细表": (3, 1),
}

PRODUCT = {"name": "矿泉水", "code": "1001", "short": "KQS"}
MEMBER_PASSWORD = "8888"
CARD_NUMBER = "8800001"


class Shop:
    def __init__(self, args, desktop, workdir):
        self.args = args
        self.desktop = desktop
        self.workdir = workdir
        self.folder = None
        self.program = None
        self.home = os.path.join(workdir, "home")
        os.makedirs(self.home)

    # The program folder and the program.

    def new_folder(self, name):
        """A fresh program folder from the build, with the shop's database and settings so far."""
        folder = os.path.join(self.workdir, name)
        os.makedirs(os.path.join(folder, "Data"))
        for file in PROGRAM_FILES:
            shutil.copy2(os.path.join(self.args.build, file), os.path.join(folder, file))
        if self.folder:
            for file in SHOP_FILES:
                if os.path.exists(os.path.join(self.folder, file)):
                    shutil.copy2(os.path.join(self.folder, file), os.path.join(folder, file))
        self.folder = folder

    def write_config(self, sections):
        lines = []
        for section, keys in sections.items():
            lines.append(f"[{section}]")
            lines += [f"{key}={value}" for key, value in keys.items()]
        path = os.path.join(self.folder, "config.ini")
        with open(path, "wb") as file:
            file.write(("\r\n".join(lines) + "\r\n").encode("gbk"))
        os.chmod(path, 0o600)

    def start(self):
        env = dict(self.desktop.env, HOME=self.home, LC_ALL="C.UTF-8")
        for name in ["QT_QPA_PLATFORM", "TILLORA_RF_CARD_FILE"]:
            env.pop(name, None)
        self.log = open(os.path.join(self.folder, "program.log"), "w")
        self.program = subprocess.Popen([os.path.join(self.folder, "Tillora")], cwd=self.folder, env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def stop(self):
        if self.program:
            self.program.terminate()
            self.program.wait()
            self.log.close()
            self.program = None

    def card(self, *args):
        env = dict(os.environ)
        env.pop("TILLORA_RF_CARD_FILE", None)
        run(os.path.join(self.folder, "tillora-card"), *args, env=env)

    # The database, through the folder's own config.ini.

    def sql(self, statement, *values):
        out = run(self.args.db_tool, self.folder, "sql", statement, *values)
        return [line.split("\t") for line in out.splitlines()]

    def rows(self, what, statement, expected, *values):
        """Waits until the statement gives the expected rows (a list of lists of texts)."""
        seen = []

        def matches():
            try:
                seen[:] = self.sql(statement, *values)
            except StepFailed as failed:  # the program may hold the embedded database a moment
                seen[:] = [str(failed)]
            return seen == expected

        try:
            self.desktop.until(what, matches)
        except StepFailed as failed:
            raise StepFailed(f"{failed}\n  rows expected: {expected}\n  rows found: {seen}") from None

    # What a clerk does on the windows.

    def login(self):
        d = self.desktop
        login = d.window("系统登陆")
        d.type(login, "1", "the login")
        d.keys(login, "Tab", what="the login")
        d.type(login, "admin", "the login")
        d.keys(login, "Return", what="the login")
        d.gone(login, "the login")
        self.main = d.window(MAIN)

    def command(self, name, title):
        """Runs a command of the main window's menus by keys; gives the window it opens."""
        menu, item = MENUS[name]
        d = self.desktop
        d.keys(self.main, "Escape", "Escape", "alt", *["Right"] * menu, *["Down"] * (item + 1), "Return",
               what="the main window")
        return d.window(title)

    def boxes(self):
        """The message boxes open now: taken before a step that shows one."""
        return self.desktop.ids(MESSAGE_BOX)

    def answer(self, besides, text):
        """Waits for the message box `text`, one that is not in `besides`, and presses its
        default button."""
        what = f"the message box “{text}”"
        box = self.desktop.window(MESSAGE_BOX, besides, what=what)
        self.desktop.keys(box, "Return", what=what)
        self.desktop.gone(box, what)


# The scenarios of the day, in their order.

def first_start(shop):
    """First start: the shipped database restored (embedded) or named (PostgreSQL), then 1 / admin."""
    shop.new_folder("first-start")
    receipts = {"dyj": {"dyj": "0"}}  # the first printer of the list: the PDF queue
    if shop.args.engine == "sqlite":
        shop.write_config({"config": {"服务器": "(local)", "用户名": "", "密码": "", "数据库名称": "qndata"},
                           **receipts})
    else:
        shop.write_config({"config": {"服务器": f"{os.environ['TILLORA_TEST_PG_HOST']},{os.environ['TILLORA_TEST_PG_PORT']}",
                                      "用户名": os.environ["TILLORA_TEST_PG_USER"],
                                      "密码": os.environ["TILLORA_TEST_PG_PASSWORD"], "数据库名称": "tillora_e2e"},
                           "system": {"acti": "true"}, **receipts})
        run(shop.args.db_tool, shop.folder, "restore")
    shop.start()
    shop.login()
    shop.rows("the administrator in the database", "SELECT usergh, userName FROM qnuser", [["1", "系统管理员"]])
    config = open(os.path.join(shop.folder, "config.ini"), "rb").read().decode("gbk")
    for line in ["acti=true", "操作员=系统管理员"]:
        if line not in config:
            raise StepFailed(f"config.ini lacks “{line}” after the first login:\n{config}")
    # The catalogue the day sells from; it was there before the day began.
    shop.sql("INSERT INTO spfl (flmc, flbm) VALUES ('饮料', '001')")
    shop.sql("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率) "
             "VALUES ('饮料', ?, ?, ?, '6901234567892', '550ml', '清泉', '瓶', 2.5, 1)",
             PRODUCT["name"], PRODUCT["code"], PRODUCT["short"])
    shop.sql("INSERT INTO gys (编号, 名称) VALUES ('01', '华东食品')")


def stock_in(shop):
    """商品入库 of one note, saved, and its voucher printed to a PDF file through the print dialog."""
    shop.new_folder("stock-in")
    shop.start()
    shop.login()
    d = shop.desktop
    note = shop.command("商品入库", "商品入库")
    # The fields lie where the window lays them out; positions are of its client area.
    d.keys(note, *["shift+Tab"] * 5, "space", what="商品入库")  # from 入库单号 back to 增加
    d.click(note, 151, 194, "商品名称")
    d.type(note, PRODUCT["short"], "商品名称")
    d.keys(note, "Return", what="商品名称")  # takes the product from the popup
    d.click(note, 151, 251, "数量")
    d.keys(note, "ctrl+a", what="数量")
    d.type(note, "24", "数量")
    boxes = shop.boxes()
    d.click(note, 157, 45, "保存")
    shop.answer(boxes, "添加成功")
    shop.rows("the note in sprk", "SELECT 供应商, 商品名称, 商品编码, 单价, 数量, 金额, 经办人 FROM sprk",
              [["华东食品", PRODUCT["name"], PRODUCT["code"], "2.5", "24", "60", "系统管理员"]])
    shop.rows("the stock in kc", "SELECT 名称, 数量, 金额 FROM kc", [[PRODUCT["name"], "24", "60"]])

    note = d.window("商品入库")  # saving shows the window anew
    d.click(note, 198, 45, "打印")
    preview = d.window("打印预览")
    d.click(preview, 231, 16, "打印机设置")
    dialog = d.window("打印")
    pdf = os.path.join(shop.workdir, "voucher.pdf")
    d.keys(dialog, "alt+n", "End", "alt+f", "ctrl+a", what="the print dialog")  # 打印到文件(PDF), 输出文件
    d.type(dialog, pdf, "the print dialog")
    d.keys(dialog, "Return", what="the print dialog")
    d.gone(dialog, "the print dialog")
    text = d.until("the voucher's PDF", lambda: pdf_text(pdf))
    number = shop.sql("SELECT 单号 FROM sprk")[0][0]
    for expected in ["入库单", "华东食品", number, PRODUCT["name"], "550ml", "2.50", "24", "60.00", "系统管理员"]:
        if expected not in text:
            raise StepFailed(f"the voucher lacks “{expected}”:\n{text}")


def pdf_text(path):
    """The text of a PDF once it is complete, else None."""
    if not os.path.exists(path):
        return None
    done = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True)
    return done.stdout if done.returncode == 0 and done.stdout.strip() else None


def member_cards(shop):
    """前台营业 opened and closed first; then 会员管理: 初始化 of a blank card, a member with a
    password of their own, 发卡 and 充值 through 密码验证."""
    shop.new_folder("member-cards")
    shop.card("new")
    shop.start()
    shop.login()
    d = shop.desktop
    checkout = shop.command("前台营业", "前台营业")
    d.click(checkout, 482, 23, "退出")
    d.gone(checkout, "前台营业")

    desk = shop.command("会员管理", "会员管理")
    toolbar = {"增加": 34, "保存": 158, "发卡": 198, "初始化": 286, "充值": 333, "退出": 375}
    press = lambda key: d.click(desk, toolbar[key], 40, key)
    boxes = shop.boxes()
    press("初始化")
    shop.answer(boxes, "初始化成功！")
    press("增加")  # the focus goes to 卡号
    d.keys(desk, "ctrl+a", what="卡号")
    d.type(desk, CARD_NUMBER, "卡号")
    d.keys(desk, "Tab", "ctrl+a", what="姓名")
    d.type(desk, "Zhang", "姓名")
    d.keys(desk, "Tab", "Tab", "ctrl+a", what="密码")
    d.type(desk, MEMBER_PASSWORD, "密码")
    boxes = shop.boxes()
    press("保存")
    shop.answer(boxes, "会员添加成功")
    shop.rows("the member in mebrin", "SELECT 卡号, 姓名, 余额 FROM mebrin", [[CARD_NUMBER, "Zhang", "0"]])
    d.click(desk, 121, 188, "the member's line")
    boxes = shop.boxes()
    press("发卡")
    shop.answer(boxes, "发卡成功！")

    press("充值")
    password = d.window("密码验证")
    d.type(password, MEMBER_PASSWORD, "密码验证")
    d.keys(password, "Return", what="密码验证")
    top_up = d.window("会员卡充值")
    d.type(top_up, "100", "充值金额")
    boxes = shop.boxes()
    d.keys(top_up, "Return", what="会员卡充值")
    shop.answer(boxes, "充值成功！")
    shop.rows("the balance", "SELECT 卡号, 余额 FROM mebrin", [[CARD_NUMBER, "100"]])
    shop.rows("the top-up in hyjl", "SELECT 卡号, 持卡人, 业务, 金额, 操作员 FROM hyjl",
              [[CARD_NUMBER, "Zhang", "充值", "100", "系统管理员"]])


def sales(shop):
    """前台营业 by keyboard alone: a cash sale of 3, then a member-card sale of 4 with the card read
    and the member's password."""
    shop.new_folder("sales")
    shop.start()
    shop.login()
    d = shop.desktop
    checkout = shop.command("前台营业", "前台营业")
    k = lambda *keys: d.keys(checkout, *keys, what="前台营业")
    t = lambda text: d.type(checkout, text, "前台营业")

    def enter(quantity):
        t(PRODUCT["short"])
        k("Return", "F2")
        dialog = d.window("数量")
        d.type(dialog, quantity, "数量")
        d.keys(dialog, "Return", what="数量")
        d.gone(dialog, "数量")

    def settle():
        boxes = shop.boxes()
        k("Return")
        shop.answer(boxes, "结账成功！")

    # F5 puts the focus in the entry box. The Tab order runs along the buttons at the top, through
    # the tree and the lists, then down the right frame: 实收, ✓, 现金, 银行卡, 会员卡, the entry
    # box, 开钱箱(F4), and round to the buttons at the top.
    enter("3")
    k("F5", *["shift+Tab"] * 5)  # 实收
    t("10")
    k("Tab")  # ✓
    settle()
    shop.rows("the cash sale in yyrbb", "SELECT 合计, 应收, 实收, 找零 FROM yyrbb", [["7.5", "7.5", "10", "2.5"]])
    shop.rows("its line in yyrbbmx", "SELECT 品名, 数量, 金额, 支付方式, 标志 FROM yyrbbmx",
              [[PRODUCT["name"], "3", "7.5", "现金", "否"]])
    shop.rows("the stock after it", "SELECT 名称, 数量 FROM kc", [[PRODUCT["name"], "21"]])
    # The ledger's movements of the year: the stock-in and this stock-out.
    shop.rows("the year's movements", f'SELECT 名称, 入库数量, 出库数量 FROM "{time.strftime("%Y")}年" ORDER BY ID',
              [[PRODUCT["name"], "24", "0"], [PRODUCT["name"], "0", "3"]])

    enter("4")
    k("F5", "shift+Tab", "space")  # 会员卡
    k("F5", *["Tab"] * 6, "space")  # 读卡: past 开钱箱 and round to the fifth button at the top
    password = d.window("密码验证")
    d.type(password, MEMBER_PASSWORD, "密码验证")
    d.keys(password, "Return", what="密码验证")
    d.gone(password, "密码验证")
    k("F5", *["shift+Tab"] * 4)  # ✓
    settle()
    shop.rows("the card payment", "SELECT 卡号, 余额, 积分 FROM mebrin", [[CARD_NUMBER, "90", "10"]])
    shop.rows("the spending in xfjr", "SELECT 姓名, 金额, 现金, 卡余额 FROM xfjr", [["Zhang", "10", "0", "90"]])
    shop.rows("the day's lines", "SELECT 数量, 支付方式 FROM yyrbbmx ORDER BY id", [["3", "现金"], ["4", "会员卡"]])


def sale_return(shop):
    """销售明细账: the cash sale's line taken back."""
    shop.new_folder("return")
    shop.start()
    shop.login()
    d = shop.desktop
    lines = shop.command("销售明细表", "销售明细账")  # today's lines, the cash sale first
    sale = shop.sql("SELECT 单号 FROM yyrbbmx WHERE 支付方式 = '现金'")
    if not sale:
        raise StepFailed("no cash sale to take back: the sales of the day are missing")
    d.click(lines, 327, 132, "the cash sale's line")
    boxes = shop.boxes()
    d.click(lines, 76, 34, "退货")
    shop.answer(boxes, "你是否要进行退货操作？")
    shop.answer(boxes, "退货操作成功！")
    shop.rows("the sale marked returned", "SELECT 数量, 标志 FROM yyrbbmx WHERE 单号 = ?", [["3", "是"]], sale[0][0])
    shop.rows("the return's line", "SELECT 品名, 数量, 金额, 标志 FROM yyrbbmx WHERE 数量 < 0",
              [[PRODUCT["name"], "-3", "-7.5", "是"]])
    shop.rows("the member's sale untouched", "SELECT 余额 FROM mebrin", [["90"]])


SCENARIOS = [first_start, stock_in, member_cards, sales, sale_return]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--db-tool", required=True)
    parser.add_argument("--engine", choices=["sqlite", "postgresql"], required=True)
    parser.add_argument("--screen", default="1280x1024", help="the screen's size, WIDTHxHEIGHT")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder")
    parser.add_argument("scenarios", nargs="*", help="names of the scenarios to run (all by default)")
    args = parser.parse_args()
    if args.engine == "postgresql" and not os.environ.get("TILLORA_TEST_PG_HOST"):
        print("no PostgreSQL server named (TILLORA_TEST_PG_*): run under scripts/with_postgres.sh")
        return SKIP
    if not os.environ.get("TILLORA_TEST_CUPS_QUEUE"):
        print("no receipt printer (TILLORA_TEST_CUPS_QUEUE): run under scripts/with_cups.sh")
        return SKIP

    # A run ended from outside (ctest's timeout) still stops its program and display.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    workdir = tempfile.mkdtemp(prefix=f"tillora-e2e-{args.engine}-")
    desktop = Desktop(workdir, *map(int, args.screen.split("x")))
    shop = Shop(args, desktop, workdir)
    failed = []
    try:
        for scenario in SCENARIOS:
            if args.scenarios and scenario.__name__ not in args.scenarios:
                continue
            started = time.monotonic()
            desktop.outside.clear()
            try:
                scenario(shop)
                if desktop.outside:
                    failed.append(scenario.__name__)
                    print(f"FAIL {scenario.__name__}: windows outside the screen:\n  " + "\n  ".join(desktop.outside))
                else:
                    print(f"PASS {scenario.__name__} ({time.monotonic() - started:.0f} s)", flush=True)
            except StepFailed as failure:
                failed.append(scenario.__name__)
                print(f"FAIL {scenario.__name__}: {failure}", flush=True)
                for note in desktop.outside:
                    print(f"  also: {note}")
            except Exception:
                failed.append(scenario.__name__)
                print(f"FAIL {scenario.__name__}:\n{traceback.format_exc()}", flush=True)
            finally:
                shop.stop()
    finally:
        desktop.close()
    if failed:
        print(f"{args.engine}: failed {', '.join(failed)}; screenshots and program folders in {workdir}")
        return 1
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
