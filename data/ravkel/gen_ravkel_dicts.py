#!/usr/bin/env python3
"""Writes the reading library's dictionary files into the staged program
folder, from the CSV files of Debian's mecab-ipadic (EUC-JP) and the
kanjidic file of Debian's kanjidic (see LICENSE-ipadic.txt and
data/speech/KANJIDIC.md):

  ravkel_u_kwa.dic  words that begin with a kanji (indexed by that kanji),
                    with the places read by the character after them
                    (places.txt here)
  ravkel_u_hir.dic  words written in hiragana (indexed by the first two kana)
  ravkel_u_kat.dic  words written in katakana (indexed by the first two kana)
  setubiu.dic       suffixes          settouu.dic  prefixes
  suushiu.dic       numerals with counters (from numerals.txt here)
  tan1u.dic         the reading of a kanji inside a compound (on reading)
  tan2u.dic         the reading of a kanji standing alone (kun reading)
  userdic.txt       an empty user dictionary (the byte-order mark only)

kigou.txt, the symbol readings, is shared with the kana-to-braille library
and written by data/fensil.

Readings are written as braille transcribers write them: the long vowel of
the u and o rows as ー (東京 トーキョー) while えい and おお stay (先生 センセイ,
大きい オオキイ); the particles は and へ are read by the library itself.
A blank inside a reading moves on to the next headword character, so that
every unit of the reading keeps the position of the character it reads.

The output is byte-identical from run to run: every choice is ordered.
Generated files; do not edit them.
"""
import argparse
import os
import struct
import sys

KANJI_SLOTS = 44288
HIRAGANA_SLOTS = 6241
KATAKANA_SLOTS = 7569
NUMERAL_SLOTS = 20
MAX_RECORD = 255  # units of a restored record without its 0

NUMERAL_CHARS = set("〇一二三四五六七八九十百千万億兆")

# Counters after which a number written in kanji reads as digits followed
# by the counter (十二月 "12ｶﾞﾂ", 三人 "3ﾆﾝ"): the library reads the number
# itself and the counter from suushiu.dic, so a headword made of a number
# and one of these is not a word of the kanji file. Counters whose sound
# changes with the digit before them (本 ﾎﾟﾝ/ﾎﾞﾝ) stay words.
PLAIN_COUNTERS = "月日年時人円回個歳才度冊枚台番号倍秒週"

# Digits of the kanji numerals, read as digits where a kanji numeral
# stands alone or inside a compound (第一 "ﾀﾞｲ1").
KANJI_DIGITS = {'〇': '0', '一': '1', '二': '2', '三': '3', '四': '4', '五': '5', '六': '6',
                '七': '7', '八': '8', '九': '9', '十': '10', '百': '100', '千': '1000'}

# Adjective stems that the library reads by a rule of its own (上手い ｳﾏｲ,
# while 上手 alone is ｼﾞｮｰｽﾞ).
ADJECTIVES_READ_BY_RULE = {'上手'}

# The kanji whose reading before okurigana the library decides by rules
# (the kana after the kanji choose among its readings). Their one-kanji
# verb and adjective stems go into those rules, not into the kanji file.
OKURIGANA_KEYS = (
    "上下与並中丸主乗乱乾予争互些亡交仕付代仰任企伏伐休会伝伴伸伺低住何余作併使例侍依便係促保信修倒借倣做停健偽備傷傾僅働儚償"
    "優儲兄充兆光克免入全具兼円再冒写冴冷凄凍凡凭凹出分切刈初判別制刷刺刻剃則削剝剥剪割創力加劣助努労効勇動務勝募勢勤勧匂包化"
    "医匿半卑占印危即厭厳去参及反収取受古叩叫召叱叶合吊同吐向吠含吸吹呆告呑周呪呼命和咎咥咲咽哀唄唱啀問喚喜喫喰営嗅嘆噛噤噴嚙"
    "回因困囲図固圧在均埋執堪報塗塞増壊売変外大失奏奪好如妬姉始委威嫁嫌孕存学守定宛実宥害容寄密富寓寛寝察寫封射尋導小少尽屈届"
    "属履崇崩嵌巡巧差巻帯帰干平幸広座延建廻弁弄引弱張強弾当彩彫影往待律後従得御必忌忍忘応快怒怖思怠急怨怪怯恋恐恥恰恵悔悟悦悩"
    "悪情惑惚惟惨想惹愆愚愛感慎慕慣慥慰慴憎憚懐懶懼成我或戦戻打払扣扮扱承抑投抗折抜抱押抽担拓招拝拡括拭拾持指挑挙挟振挽挿捉捌"
    "捕捜捧捨捩据捲捺捻掃掘掛採探接控推掲掴掻揃揉描提揚換握揺損搔搜携搾摂摘摧摺撃撒撫撮擁擦攣支改攻放故救教敢散数整敷斬断新施"
    "早昇明映晒晴暖暮暴曝曲曳更書替最有朗望期未束来果枯染栄植極楽概構模欠次欲歌止正歩死残殴殺母比永求汗汚決沁沈沸治沿況泊泣注"
    "泳洗洩活流浮浴浸消涸涼淑淡淫混添清渇済減渡温測湧満準溜溢溯溶滅滑滲滾漁漂漏漕潜潤潰澄激濯濾灌灼炊炒炙点為烟焙無焦然焼煙照"
    "煩煮煽熔熟熬熱熾燃燻爆爨父爽牽犇犒犯狂狎狙狩獲率現甘甚生産用申画畏留異畳疎疑疲疼病痛痩痺痼瘠癒発登白益盗盛直省真眠眩着睨"
    "知研砕破確磨示祀祈祓祝祭禁禿科称移稼積穢空穿突窺立竦競笑等答築篩篭簇籠粘納紛細終組絆経結絞絡絶継続綯綰綴緊締編緩練縊縒縛"
    "縫縮繋織繕繰罩罪置罰罵罷美羞群羽習翔翳老考耐聊聞聡聰聳聴肥育背脅脱腥腫膨臨自臭至致興舐舞良芳苟若苦茂茹荒萌萎落著葬蒸蓄蔑"
    "薄薦虐虚行衒表衰被裁裂補褒褪襲要覆見覗覚親角解触言計訊討託記訪設許訴証詛詠詣試詫詰話誉認誑誓誘語誤説読誹調諂請諍諦諫諳謁"
    "謂謗謝謡謳謹譏譬譲護讀豊負貧貫責貯貰貶買貸費貼賜賣賤質賭賺購贈贏贖赫走起超越足跪跳踊踏蹲蹴躄躍躓躱躾軋転軽輝轢辛辞辷辺込"
    "辿迎返迫述迷追退送逃逆透這通逝速造逢連進逸遂遅遇遊運過達違遙遠遡遣遥遭選遺鄙配酔酸醒醸重量釣鈍銜銹鋏鋳錆鍛長閉閊開関防阻"
    "阿降除陥随際隠雅集雖離難雲零震霞露静非靠靡革響頂頌預頷頼頽題顕願顰飛食飲飼飽飾養饐香馨馴駆駈駭騒騙騰騷驕驚高鬩鬱魘鮮鳴麗"
    "黙黴齎")


def number_with_counter(surface, reading):
    """A number in kanji followed by a plain counter (一月, 十二月, 三人); a
    day of the month read with its own sound (十日 トオカ) is not one."""
    if len(surface) < 2 or surface[-1] not in PLAIN_COUNTERS:
        return False
    if not all(c in NUMERAL_CHARS for c in surface[:-1]):
        return False
    return not (surface[-1] == '日' and reading.endswith('カ'))


# ---------------------------------------------------------------- kana

def is_hiragana(c):
    return '\u3041' <= c <= '\u3096'


def is_katakana(c):
    return '\u30a1' <= c <= '\u30fa' or c == 'ー'


def is_kanji(c):
    return '\u4e00' <= c <= '\u9fff' or '\uf900' <= c <= '\ufaff' or c == '々'


def to_katakana(text):
    return ''.join(chr(ord(c) + 0x60) if '\u3041' <= c <= '\u3096' else c for c in text)


def to_hiragana(text):
    return ''.join(chr(ord(c) - 0x60) if '\u30a1' <= c <= '\u30f6' else c for c in text)


_HALF = {}
_plain = "ァアィイゥウェエォオカキクケコサシスセソタチッツテトナニヌネノハヒフヘホマミムメモャヤュユョヨラリルレロワヲン"
_half = "ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝ"
for _k, _h in zip(_plain, _half):
    _HALF[_k] = _h
for _k, _h in zip("ガギグゲゴザジズゼゾダヂヅデドバビブベボ", "ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ"):
    _HALF[_k] = _h + 'ﾞ'
for _k, _h in zip("パピプペポ", "ﾊﾋﾌﾍﾎ"):
    _HALF[_k] = _h + 'ﾟ'
_HALF.update({'ヴ': 'ｳﾞ', 'ー': 'ｰ', 'ヮ': 'ﾜ', 'ヰ': 'ｲ', 'ヱ': 'ｴ', 'ヵ': 'ｶ', 'ヶ': 'ｹ',
              'ヷ': 'ﾜﾞ', 'ヺ': 'ｦﾞ'})


def half_width(kata):
    """Full-width katakana to half-width; None when a character has none."""
    out = []
    for c in kata:
        h = _HALF.get(c)
        if h is None:
            return None
        out.append(h)
    return ''.join(out)


_VOWEL = {}
for _row, _v in (("アカガサザタダナハバパマヤャラワァ", 'a'), ("イキギシジチヂニヒビピミリィ", 'i'),
                 ("ウクグスズツヅヌフブプムユュルゥヴ", 'u'), ("エケゲセゼテデネヘベペメレェ", 'e'),
                 ("オコゴソゾトドノホボポモヨョロォヲ", 'o')):
    for _c in _row:
        _VOWEL[_c] = _v


def braille_long_vowels(reading, pron):
    """The reading with the long vowels a transcriber writes as ー: a ウ that
    lengthens a u- or o-row kana. ipadic's pronunciation field marks which
    ウ are long (洋裁 ヨウサイ/ヨーサイ) and which are not (言う, 吸う); where
    it does not line up with the reading, the reading's own kana decide."""
    chars = list(reading)
    aligned = pron is not None and len(pron) == len(reading)
    for i in range(1, len(chars)):
        if chars[i] != 'ウ' or _VOWEL.get(chars[i - 1]) not in ('u', 'o'):
            continue
        if aligned:
            if pron[i] == 'ー':
                chars[i] = 'ー'
        elif i < len(chars) - 1:
            # Without a pronunciation to follow, a final ウ (a verb's ending)
            # stays and an inner one is long.
            chars[i] = 'ー'
    return ''.join(chars)


_VOICED = dict(zip("カキクケコサシスセソタチツテトハヒフヘホ", "ガギグゲゴザジズゼゾダヂヅデドバビブベボ"))
_SEMI = dict(zip("ハヒフヘホ", "パピプペポ"))


def variants(reading):
    """A kanji's reading as it may sound inside a word: voiced first kana,
    doubled last consonant."""
    out = {reading}
    first = reading[0]
    for table in (_VOICED, _SEMI):
        if first in table:
            out.add(table[first] + reading[1:])
    for r in list(out):
        if len(r) >= 2 and r[-1] in "クキツチ":
            out.add(r[:-1] + 'ッ')
    return out


# ---------------------------------------------------------------- kanjidic

def read_kanjidic(path):
    """kanji -> (readings for alignment, on reading, kun reading, frequency)."""
    info = {}
    with open(path, 'rb') as f:
        for raw in f:
            line = raw.decode('euc_jp', errors='replace').rstrip('\n')
            if not line or line.startswith('#'):
                continue
            fields = line.split(' ')
            kanji = fields[0]
            if len(kanji) != 1:
                continue
            on, kun, freq, named = [], [], 9999, False
            for fld in fields[1:]:
                if not fld or fld.startswith('{'):
                    if fld.startswith('{'):
                        break
                    continue
                if fld == 'T1' or fld == 'T2':
                    named = True
                    continue
                if fld[0] == 'F' and fld[1:].isdigit():
                    freq = int(fld[1:])
                    continue
                c = fld[0]
                if '\u30a1' <= c <= '\u30f6':
                    if not named:
                        on.append(fld.replace('-', ''))
                elif '\u3041' <= c <= '\u3096' or c == '-':
                    if not named:
                        kun.append(fld)
            align = set()
            for r in on:
                if r:
                    align |= variants(r)
            for r in kun:
                stem = to_katakana(r.replace('-', '').split('.')[0])
                if stem:
                    align |= variants(stem)
            info[kanji] = (sorted(align, key=lambda s: (-len(s), s)), on, kun, freq)
    return info


def align(headword, reading, kanjidic):
    """Splits the reading over the headword's characters; None when the
    kanji readings do not account for it."""
    n, m = len(headword), len(reading)
    memo = {}

    def solve(i, j):
        if i == n:
            return [] if j == m else None
        key = (i, j)
        if key in memo:
            return memo[key]
        c = headword[i]
        result = None
        if is_hiragana(c) or is_katakana(c):
            k = to_katakana(c)
            if j < m and reading[j] == k:
                rest = solve(i + 1, j + 1)
                if rest is not None:
                    result = [k] + rest
        else:
            cands = ()
            if c == '々' and i > 0:
                cands = kanjidic.get(headword[i - 1], ((),))[0]
            elif c in kanjidic:
                cands = kanjidic[c][0]
            for r in cands:
                if reading.startswith(r, j):
                    rest = solve(i + 1, j + len(r))
                    if rest is not None:
                        result = [r] + rest
                        break
        memo[key] = result
        return result

    if n > 12 or n == 1:
        return None if n > 12 else [reading]
    return solve(0, 0)


def stored_reading(headword, reading, pron, kanjidic):
    """The record's reading: half-width, long vowels as transcribers write
    them, blanks between the readings of successive headword characters."""
    long_form = braille_long_vowels(reading, pron)
    parts = align(headword, reading, kanjidic)
    if parts is None:
        half = half_width(long_form)
        return half
    out, at = [], 0
    for part in parts:
        h = half_width(long_form[at:at + len(part)])
        if h is None:
            return None
        out.append(h)
        at += len(part)
    return ' '.join(out)


# ---------------------------------------------------------------- ipadic

def read_csv(folder, name):
    with open(os.path.join(folder, name), 'rb') as f:
        data = f.read().decode('euc_jp')
    rows = []
    for line in data.splitlines():
        if not line:
            continue
        fields = line.split(',', 13)
        if len(fields) < 13:
            continue
        rows.append(fields)
    return rows


# Conjugation types of ipadic and the class letter of their stem.
ROW_LETTERS = {'カ': 'K', 'ガ': 'G', 'サ': 'S', 'タ': 'T', 'バ': 'B', 'マ': 'M', 'ラ': 'R', 'ワ': 'W'}


def verb_letter(ctype):
    if ctype.startswith('五段・'):
        row = ctype[3]
        return ROW_LETTERS.get(row, 'N')
    if ctype.startswith('サ変・−スル'):
        return 'S'
    if ctype.startswith('サ変・−ズル'):
        return 'Z'
    if ctype.startswith('一段'):
        return 'N'
    return None


class Deferred(tuple):
    """A reading still to be converted: (headword, reading, pronunciation,
    what goes before it)."""

    def __new__(cls, surface, reading, pron, lead=''):
        return tuple.__new__(cls, (surface, reading, pron, lead))


class Words:
    """Collects records: for each (headword, class letter) the reading of the
    entry ipadic rates most common (lowest cost)."""

    def __init__(self):
        self.best = {}

    def add(self, headword, reading, context, letter, cost):
        if not headword or not reading or len(headword) + len(reading) + 5 > MAX_RECORD:
            return
        # A word joined to the one before it and a word of its own spelt the
        # same (そう of 降りそう and the adverb そう) are both kept.
        lead = reading[3] if isinstance(reading, Deferred) else ''
        key = (headword, letter, context, lead)
        old = self.best.get(key)
        if old is None or (cost, tuple(reading)) < (old[0], tuple(old[1])):
            self.best[key] = (cost, reading)

    def records(self, kanjidic=None):
        out = []
        for (headword, letter, context, _), (cost, reading) in self.best.items():
            if isinstance(reading, Deferred):
                surface, kana, pron, lead = reading
                if not all(('\u30a1' <= c <= '\u30fa') or c == 'ー' for c in kana):
                    continue
                reading = stored_reading(surface, kana, pron, kanjidic)
                if not reading:
                    continue
                reading = lead + reading
            out.append((headword, reading, context, letter, cost))
        return out


# Verbs that follow a verb's te form or a noun as words of their own in
# braille are still written apart; these contractions join instead.
JOINED_VERBS = {'ちゃう', 'じゃう', 'てる', 'でる', 'とく', 'どく', 'ちまう', 'じまう', 'れる', 'られる',
                'せる', 'させる', 'がる', 'すぎる', 'そうだ'}

# Auxiliaries of the written classical language, spelt like modern verbs.
CLASSICAL_AUXILIARIES = {'ある', 'なり', 'たり', 'けり', 'つ', 'き', 'る', '如し', 'まじ', 'や', 'やす', 'どす'}

# ない with the particle that follows it, joined to the verb (話さないで), so
# that the particle is not taken as the start of a word (でく).
NEGATIVE_JOINED = [('ないで', 'ナイデ'), ('なくて', 'ナクテ')]

# Polite forms with the past た, which would otherwise begin a word (たか),
# and the polite negative, which a verb form spelt the same (ません of ます)
# would set apart (なり ません).
PAST_JOINED = [('ました', 'マシタ'), ('でした', 'デシタ'), ('ませんでした', 'マセンデシタ'), ('ません', 'マセン'),
               # かも joins the word before it as the particles do, so that
               # もし (if) does not begin a word inside かもしれない
               ('かも', 'カモ')]

# Prefixes that braille writes apart from the word after them (前 社長,
# 各 学校); the others (お, ご, 御, 不, 再, 新 ...) join it.
PREFIXES_APART = set('各全両前元故旧現副準総諸亜')

# Rare words spelt in kana that would hide a particle or an ending and the
# common words after it in ordinary text: もい (of もぐ) in てもいい, てい in
# している, どうし and たらい in どうしたらいい, かも (of かむ, and the bird) and
# かもし (of かもす) in かもしれない, すか in いますか, いで (of いづ) in
# いいですか, しま (the island) in しました, たで (of たでる) in かったです, ばい
# in 行けばいい.
HIDDEN_BY_PARTICLES = {'もい', 'てい', 'どうし', 'たらい', 'かも', 'かもし', 'すか', 'いで', 'しま',
                       'たで', 'ばい'}

# Terms of address whose kanji the okurigana rules read by the kana after
# it and the character before it (お母さん ｵｶｰｻﾝ, 祖母さん ｿﾊﾞｰｻﾝ); the
# dictionary's own words (母さん ｶｱｻﾝ) would take their place.
TERMS_OF_ADDRESS = set('兄姉父母')

# Subtracted from the cost of an auxiliary so that it orders first.
AUX_FIRST = 100000

# Particles are read by the library's own table; a hiragana word spelt like
# one (では, でも as conjunctions) would take their place after every noun.
PARTICLES = {'から', 'しか', 'では', 'とも', 'でも', 'には', 'とは', 'へは', 'のは', 'まで', 'より',
             'など', 'だけ', 'ほど', 'ので', 'のに', 'けど', 'けれど', 'けれども', 'ながら', 'ばかり',
             'って', 'さえ', 'こそ', 'でも', 'ても', 'でし', 'だって', 'ずつ', 'くらい', 'ぐらい'}




def collect(ipadic, kanjidic):
    kanji, hira, kata, prefixes, suffixes = Words(), Words(), Words(), Words(), Words()
    alone = Words()
    particles = set(PARTICLES)
    for name in ('Postp.csv', 'Postp-col.csv'):
        particles.update(f[0] for f in read_csv(ipadic, name))

    def reading_of(surface, reading, pron):
        # converted once the most common entry of each headword is known
        return Deferred(surface, reading, pron)

    def place(surface, reading, pron, cost, letter, separate, context='a'):
        first = surface[0]
        if first == '々' or first == 'ー':
            return
        if is_kanji(first):
            if all(c in NUMERAL_CHARS for c in surface) or number_with_counter(surface, reading):
                return  # kanji numbers are read as digits by the library
            if len(surface) == 1 and letter not in 'AVI':
                # a kanji standing alone is read from the single-kanji file
                if letter in '%-':
                    alone.add(surface, Deferred(surface, reading, pron), 'a', letter, cost)
                return
            kanji.add(surface, reading_of(surface, reading, pron), context, letter, cost)
        elif is_hiragana(first):
            if len(surface) < 2 or surface in particles or letter in '#!' or surface in HIDDEN_BY_PARTICLES:
                return
            if surface[0] == 'お' and surface[1] in TERMS_OF_ADDRESS:
                return  # お and the term of address, read by their own rules
            hira.add(surface, Deferred(surface, reading, pron, '~' if separate else ''),
                     context, letter, cost)
        elif is_katakana(first):
            if len(surface) < 2:
                return
            if all(is_katakana(c) for c in surface):
                r = half_width(surface)
                if r:
                    kata.add(surface, r, context, letter, cost)
            else:
                kata.add(surface, Deferred(surface, reading, pron), context, letter, cost)

    # The inflected forms of verbs that end in kana, with their readings: a
    # rare noun spelt the same but read otherwise (着い ﾁｬｸｲ beside 着い ﾂｲ)
    # would hide the verb in every sentence.
    verb_forms = {}
    for f in read_csv(ipadic, 'Verb.csv'):
        if is_kanji(f[0][0]) and is_hiragana(f[0][-1]):
            verb_forms.setdefault(f[0], set()).add(f[11])

    for name in sorted(os.listdir(ipadic)):
        if not name.endswith('.csv'):
            continue
        for f in read_csv(ipadic, name):
            surface, cost = f[0], int(f[3])
            pos, sub1, sub2, sub3 = f[4], f[5], f[6], f[7]
            ctype, cform, base, reading, pron = f[8], f[9], f[10], f[11], f[12]
            if pos == '名詞':
                if sub1 == '数':
                    continue
                if surface in verb_forms and reading not in verb_forms[surface]:
                    continue
                if sub1 == '接尾':
                    if is_kanji(surface[0]):
                        r = reading_of(surface, reading, pron)
                        if r:
                            suffixes.add(surface, r, 'a', '-', cost)
                    elif all(is_hiragana(c) for c in surface) and len(surface) >= 2:
                        hira.add(surface, Deferred(surface, reading, pron), 'a', '-', cost)
                    continue
                letter = '%'
                if sub1 == '固有名詞' and sub2 == '人名':
                    letter = '#' if sub3 == '姓' else '!'
                elif sub1 == '形容動詞語幹':
                    letter = 'V' if len(surface) == 1 else '%'
                place(surface, reading, pron, cost, letter, True)
                if sub1 == 'サ変接続' and len(surface) > 1 and is_kanji(surface[0]):
                    # followed by する, the noun and する make one word
                    place(surface, reading, pron, cost, 'C', True)
            elif pos == '動詞':
                if sub1 == '接尾':
                    separate = False
                else:
                    separate = base not in JOINED_VERBS
                letter = verb_letter(ctype)
                stem_form = None
                if letter is not None and ctype.startswith('五段'):
                    # the stem is the i-row form less its last kana
                    if cform == '連用形' and len(surface) >= 2:
                        stem_form = (surface[:-1], reading[:-1], pron[:-1])
                elif letter is not None and cform == '基本形' and len(surface) >= 2:
                    cut = 2 if letter in 'SZ' else 1
                    stem_form = (surface[:-cut], reading[:-cut], pron[:-cut])
                if stem_form and stem_form[0] and is_kanji(stem_form[0][0]) and stem_form[0][0] != '々':
                    s, r, p = stem_form
                    # an ichidan stem ends in its own kana: what follows is an
                    # auxiliary, not an inflection kana
                    cls = 'I' if letter == 'N' and ctype.startswith('一段') else letter
                    rr = reading_of(s, r, p)
                    if rr and not (len(s) == 1 and s in OKURIGANA_KEYS):
                        kanji.add(s, rr, 'a', cls, cost)
                elif is_kanji(surface[0]) and ctype.startswith('カ変'):
                    place(surface, reading, pron, cost, '-', separate)
                if not is_kanji(surface[0]):
                    place(surface, reading, pron, cost, 'I', separate)
                    if surface == 'し' and base == 'する' and sub1 == '自立':
                        # after a particle or a noun they begin a word (本を し)
                        hira.add(surface, Deferred(surface, reading, pron, '~'), 'f', '-', cost)
            elif pos == '形容詞':
                if ctype.startswith('形容詞') and cform == '基本形' and surface.endswith('い') \
                        and is_kanji(surface[0]):
                    if not (len(surface) == 2 and surface[0] in OKURIGANA_KEYS) and \
                            surface[:-1] not in ADJECTIVES_READ_BY_RULE:
                        place(surface[:-1], reading[:-1], pron[:-1], cost, 'A', True)
                elif not is_kanji(surface[0]):
                    joined = sub1 == '接尾' or (sub1 == '非自立' and base in ('ない', 'にくい', 'やすい', 'づらい'))
                    if base in ('ない', '無い'):
                        if sub1 == '自立' and base == 'ない':
                            place(surface, reading, pron, cost, '-', True, 'f')
                        continue
                    place(surface, reading, pron, cost, '-', not joined)
            elif pos == '助動詞':
                if base in CLASSICAL_AUXILIARIES or surface in ('なら', 'なれ'):
                    continue  # spelt like a verb's forms (ある, なる), which they would hide
                if all(is_hiragana(c) for c in surface) and len(surface) >= 2:
                    lead = '~' if base in ('ようだ', 'ござる') else ''
                    # ない joins a verb's a-row form; elsewhere it is the adjective
                    context = 'e' if base == 'ない' else 'a'
                    # an auxiliary comes before a word spelt the same (まし)
                    hira.add(surface, Deferred(surface, reading, pron, lead), context, '-', cost - AUX_FIRST)
                    if base == 'ない':  # and after an ichidan stem, which keeps its な
                        hira.add(surface, Deferred(surface, reading, pron, lead), 'q', '-', cost - AUX_FIRST)
                    if base == 'ない' and surface.startswith('な') and len(surface) >= 3:
                        # the library reads the な of a verb's a-row form with
                        # the verb, leaving the rest (食べな|ければ)
                        hira.add(surface[1:], Deferred(surface[1:], reading[1:], pron[1:]), 'e', '-',
                                 cost - AUX_FIRST)
            elif pos in ('副詞', '接続詞', '連体詞', '感動詞', 'フィラー'):
                place(surface, reading, pron, cost, '-', True)
            elif pos == '接頭詞':
                r = reading_of(surface, reading, pron) if is_kanji(surface[0]) else \
                    half_width(braille_long_vowels(reading, pron))
                if r and len(surface) == 1:
                    apart = sub1 == '名詞接続' and surface in PREFIXES_APART
                    prefixes.add(surface, r, 'a', 'P' if apart else '-', cost)
            # particles, symbols and the rest are read by the library's own tables
    for surface, reading in PAST_JOINED:
        hira.add(surface, Deferred(surface, reading, reading), 'a', '-', -AUX_FIRST)
    for surface, reading in NEGATIVE_JOINED:
        for context in 'eq':
            hira.add(surface, Deferred(surface, reading, reading), context, '-', -AUX_FIRST)
    return kanji, hira, kata, prefixes, suffixes, alone


# ---------------------------------------------------------------- index keys

def _unvoiced_hiragana(c):
    o = ord(c)
    if ord('か') <= o <= ord('ぢ'):
        return chr(o - 1) if (o - ord('か')) % 2 else c
    if c in 'づでど':
        return chr(o - 1)
    if ord('は') <= o <= ord('ぽ'):
        return chr(o - (o - ord('は')) % 3)
    return c


def _unvoiced_katakana(c):
    if c == 'ヴ':
        return 'ウ'
    o = ord(c)
    if ord('カ') <= o <= ord('ヂ'):
        return chr(o - 1) if (o - ord('カ')) % 2 else c
    if c in 'ヅデド':
        return chr(o - 1)
    if ord('ハ') <= o <= ord('ポ'):
        return chr(o - (o - ord('ハ')) % 3)
    return c


_COLUMNS = ["あかさたなはまやらわ", "いきしちにひみり", "うくすつぬふむゆる", "えけせてねへめれ", "おこそとのほもよろ"]


def _vowel_of(c, katakana):
    c = _unvoiced_katakana(c) if katakana else _unvoiced_hiragana(c)
    h = chr(ord(c) - 0x60) if katakana else c
    for v, col in enumerate(_COLUMNS):
        if h in col:
            return chr(ord('ア' if katakana else 'あ') + 2 * v)
    return None


SMALL_H = set("ぁぃぅぇぉっゃゅょ")
SMALL_K = set("ァィゥェォッャュョ")


def hiragana_index(s):
    a = s[0] if s else '\0'
    c = s[1] if len(s) > 1 else '\0'
    if c == 'ケ':
        c = 'け'
    if c == 'マ':
        c = 'ま'
    if a in 'ゐゑをん':
        return 6163
    if '\uff10' <= a <= '\uff19':
        return 0
    if not ('あ' <= a <= 'わ'):
        return -1
    e = ord(_unvoiced_hiragana(a)) - ord('あ')
    if c == '\0':
        return -1
    if ord(c) <= 0x3041:
        c = 'ぁ'
    if c == 'ゞ':
        c = a
    if c > 'わ' and c != 'ー':
        return e * 79 + 79
    if c == 'ー':
        v = _vowel_of(a, False)
        if v is None:
            return e * 79 + (ord('ー') - ord('ぁ'))
        c = v
    c = _unvoiced_hiragana(c)
    if c in SMALL_H:
        c = chr(ord(c) + 1)
    return e * 79 + (ord(c) - ord('ぁ'))


def katakana_index(s):
    a = s[0]
    if a in 'αβγ《（':
        return 0
    if a == '〇':
        return 6935
    if a == 'ヴ':
        a = 'ウ'
    ok = a in 'アイウエ' or 'オ' <= a <= 'ヂ' or 'ツ' <= a <= 'モ' or a in 'ヤユ' or 'ヨ' <= a <= 'ヱ' or a == 'ヵ'
    if not ok:
        return -1
    a = _unvoiced_katakana(a)
    base = (ord(a) - ord('ア')) * 87
    c = s[1] if len(s) > 1 else '\0'
    if c == '\0':
        return -1
    if ord(c) <= 0x30A0:
        return base
    if c > 'ヴ' and c != 'ー':
        return base + 87
    if c == 'ー':
        v = _vowel_of(a, True)
        if v:
            c = v
    c = _unvoiced_katakana(c)
    if c in SMALL_K:
        c = chr(ord(c) + 1)
    return base + (ord(c) - ord('ァ'))


def numeral_index(s):
    c = s[0]
    if '0' <= c <= '9':
        return ord(c) - ord('0')
    if '\uff10' <= c <= '\uff19':
        return ord(c) - 0xff10
    if c in '°‰′″＄％￠￡￥':
        return 10
    return 11


def index_key(headword):
    return headword + ' ' if len(headword) == 1 else headword


# ---------------------------------------------------------------- writing

# Complementing a 16-bit unit complements both of its bytes.
_INVERT = bytes(b ^ 0xFF for b in range(256))


def record(headword, reading, context=None, letter=None):
    text = headword + ' ' + reading
    if letter is not None:
        text += ',' + context + letter
    return text.encode('utf-16-le').translate(_INVERT) + b'\0\0'


def order(records):
    """Within a block: a longer headword before a shorter one that begins it,
    equal headwords together (descending code order gives both), and for one
    headword the most common reading first. A full-width digit sorts as its
    ASCII digit, as the library compares them (a headword's digit stands for
    both), so that the library finds every block in its own order."""
    def folded(c):
        o = ord(c)
        return o - 0xFEE0 if 0xFF10 <= o <= 0xFF19 else o
    return sorted(records, key=lambda r: (tuple(-folded(c) for c in r[0]) + (1,), tuple(-ord(c) for c in r[0]),
                                          r[2] == 'a', r[4], r[3], r[2], r[1]))


def indexed_file(records, slots, key):
    blocks = {}
    for r in records:
        k = key(r[0])
        if k is None or k < 0 or k >= slots:
            continue
        blocks.setdefault(k, []).append(r)
    table = [0] * slots
    body = bytearray()
    start = slots * 4
    for k in sorted(blocks):
        table[k] = start + len(body)
        for h, reading, context, letter, _ in order(blocks[k]):
            body += record(h, reading, context, letter)
    return struct.pack('<%dI' % slots, *table) + bytes(body)


def plain_file(records, letters=True):
    out = bytearray()
    for r in records:
        out += record(r[0], r[1], r[2] if letters else None, r[3] if letters else None)
    return bytes(out)


def single_kanji_files(kanjidic, words):
    """tan1u.dic: the on reading of a kanji (its sound inside a compound);
    tan2u.dic: its kun reading (standing alone), else the on reading. The
    most frequent kanji come first, as the files are searched from their
    start."""
    tan1, tan2 = [], []
    # a one-kanji word of the dictionary source: its most common reading
    word_reading = {}
    for headword, reading, _, letter, cost in sorted(words, key=lambda r: (r[4], r[3], r[1])):
        word_reading.setdefault(headword, reading)
    for k in sorted(kanjidic, key=lambda k: (kanjidic[k][3], ord(k))):
        if not ('\u4e00' <= k <= '\ufaff'):
            continue
        _, on, kun, _ = kanjidic[k]
        on_r = half_width(braille_long_vowels(on[0], None)) if on else None
        kun_r = None
        for r in kun:
            if r.startswith('-') or r.endswith('-'):
                continue
            stem, _, okuri = r.partition('.')
            if okuri:
                continue  # needs its okurigana to stand
            kun_r = half_width(braille_long_vowels(to_katakana(stem), None))
            if kun_r:
                break
        if k in KANJI_DIGITS:
            on_r = kun_r = KANJI_DIGITS[k]
            word_reading.pop(k, None)
        if on_r:
            tan1.append((k, on_r, None, None, 0))
        alone = word_reading.get(k) or kun_r or on_r
        if alone:
            tan2.append((k, alone, None, None, 0))
    return tan1, tan2


def read_numerals(path):
    """numerals.txt: headword, reading, context letter, class letter."""
    records = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 4:
                sys.exit('%s:%d: expected headword, reading, context and class' % (path, n))
            h, r, ctx, cls = parts
            records.append((h, r.replace('_', ' '), ctx, cls, n))
    return records


def expand_counters(records):
    """A headword "@X" stands for X after each digit 0-9, its reading
    "@ﾖﾐ" for the digit followed by the reading. Records given in full come
    first; an expanded one is dropped where a full one of the same headword
    holds everywhere (context other than 'y')."""
    full = [r for r in records if not r[0].startswith('@')]
    exact = {r[0] for r in full if r[2] != 'y'}
    out = list(full)
    for h, r, ctx, cls, n in records:
        if h.startswith('@'):
            for d in '0123456789':
                if d + h[1:] not in exact:
                    out.append((d + h[1:], r.replace('@', d), ctx, cls, n))
    return out


def read_places(path):
    """places.txt: headword, reading and place class of the places read by
    the character that follows them (港区 ﾐﾅﾄｸ, 光市 ﾋｶﾘｼ)."""
    records = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 3 or parts[2] not in '&()*+.' or len(parts[2]) != 1:
                sys.exit('%s:%d: expected headword, reading and place class' % (path, n))
            h, r, cls = parts
            records.append((h, r.replace('_', ' '), 'a', cls, 0))
    return records


def drop_ambiguous_okurigana(records):
    """A headword made of one of the rule kanji and its okurigana that the
    source reads two ways (降り フリ or オリ) is left to the okurigana rules,
    which look at the text around it."""
    readings = {}
    for h, r, _, _, _ in records:
        if h[0] in OKURIGANA_KEYS and len(h) > 1 and all(is_hiragana(c) for c in h[1:]):
            readings.setdefault(h, set()).add(r.replace(' ', ''))
    ambiguous = {h for h, rs in readings.items() if len(rs) > 1}
    ambiguous |= {h for h in readings if h[0] in TERMS_OF_ADDRESS}
    return [r for r in records if r[0] not in ambiguous]


# What follows a verb form that is a kanji alone, by the form.
ONE_KANJI_FOLLOWERS = {'連用形': 'たてまそ', '未然形': 'なずぬよさられ'}


def okurigana_rules(ipadic):
    """For each key kanji, the reading it takes before each kana, from the
    conjugated forms of ipadic's verbs and adjectives written with that kanji
    and kana after it (開か ヒラカ gives 開 before か the reading ヒラ). Where
    several words share a kana the most common form (lowest cost) decides.
    Returns (key, kana that follow, reading) rows in key order, the most
    common reading of a key first."""
    best = {}
    for name in ('Verb.csv', 'Adj.csv'):
        for f in read_csv(ipadic, name):
            surface, cost, reading, pron = f[0], int(f[3]), f[11], f[12]
            cform = f[9]
            if surface in OKURIGANA_KEYS and name == 'Verb.csv' and cform in ONE_KANJI_FOLLOWERS:
                # a verb form that is the kanji alone (見 of 見た): the kana
                # that follow such a form
                half = half_width(braille_long_vowels(reading, pron))
                for nxt in ONE_KANJI_FOLLOWERS[cform]:
                    k = (surface, nxt)
                    if half and (k not in best or (cost, half) < best[k][:2]):
                        best[k] = (cost, half, False)
                continue
            if len(surface) < 2 or surface[0] not in OKURIGANA_KEYS:
                continue
            okuri = surface[1:]
            if not all(is_hiragana(c) for c in okuri):
                continue
            kata = to_katakana(okuri)
            if not reading.endswith(kata) or len(reading) <= len(kata):
                continue
            stem = braille_long_vowels(reading, pron)[:len(reading) - len(kata)]
            half = half_width(stem)
            if not half:
                continue
            k = (surface[0], okuri[0])
            adjective = name == 'Adj.csv'
            if k not in best or (cost, half) < best[k][:2]:
                best[k] = (cost, half, adjective)
    rows = []
    for key in sorted({k for k, _ in best}, key=ord):
        by_reading = {}
        for (k, nxt), (cost, half, adjective) in best.items():
            if k != key:
                continue
            entry = by_reading.setdefault((half, adjective), [cost, set()])
            entry[0] = min(entry[0], cost)
            entry[1].add(nxt)
        for (half, adjective), (cost, nexts) in sorted(by_reading.items(),
                                                       key=lambda kv: (kv[1][0], kv[0])):
            rows.append((key, ''.join(sorted(nexts)), half, adjective))
    return rows


def write_okurigana(path, ipadic, keys_path=None):
    rows = okurigana_rules(ipadic)
    lines = ['// Generated from mecab-ipadic by data/ravkel/gen_ravkel_dicts.py; do not edit.',
             '// {kanji, kana that may follow it, reading of the kanji, an adjective stem}']
    for key, nexts, half, adjective in rows:
        lines.append('{u\'%s\', u"%s", u"%s", %s},' % (key, nexts, half, 'true' if adjective else 'false'))
    data = ('\n'.join(lines) + '\n').encode('utf-8')
    write(path, data)
    if keys_path:
        # The kanji the rules are kept for, in code order, as one string.
        keys = ''.join(sorted(set(OKURIGANA_KEYS), key=ord))
        text = ('// Generated by data/ravkel/gen_ravkel_dicts.py; do not edit.\n'
                'u"%s"\n' % keys)
        write(keys_path, text.encode('utf-8'))


def write(path, data):
    # Build tools other than Ninja do not make an output's folder first.
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--ipadic', required=True)
    ap.add_argument('--kanjidic')
    ap.add_argument('--numerals')
    ap.add_argument('--places')
    ap.add_argument('--out')
    ap.add_argument('--okurigana', help='write only the okurigana rule rows to this file')
    ap.add_argument('--okurigana-keys', help='with --okurigana: write the key kanji to this file')
    args = ap.parse_args()
    if args.okurigana:
        write_okurigana(args.okurigana, args.ipadic, args.okurigana_keys)
        return
    if not (args.kanjidic and args.numerals and args.places and args.out):
        ap.error('--kanjidic, --numerals, --places and --out are needed')

    kanjidic = read_kanjidic(args.kanjidic)
    kanji, hira, kata, prefixes, suffixes, alone = collect(args.ipadic, kanjidic)
    tan1, tan2 = single_kanji_files(kanjidic, alone.records(kanjidic))
    numerals = expand_counters(read_numerals(args.numerals))

    def kanji_key(h):
        return ord(h[0]) - 0x4E00 if 0x4E00 <= ord(h[0]) <= 0xFAFF else None

    os.makedirs(args.out, exist_ok=True)
    files = {
        'ravkel_u_kwa.dic': indexed_file(drop_ambiguous_okurigana(kanji.records(kanjidic)) +
                                         read_places(args.places), KANJI_SLOTS, kanji_key),
        'ravkel_u_hir.dic': indexed_file(hira.records(kanjidic), HIRAGANA_SLOTS,
                                         lambda h: hiragana_index(index_key(h))),
        'ravkel_u_kat.dic': indexed_file(kata.records(kanjidic), KATAKANA_SLOTS,
                                         lambda h: katakana_index(index_key(h))),
        'suushiu.dic': indexed_file(numerals, NUMERAL_SLOTS, numeral_index),
        # searched from their start: the shorter and more common first
        'setubiu.dic': plain_file(sorted(suffixes.records(kanjidic), key=lambda r: (-len(r[0]), r[4], r[0], r[3]))),
        'settouu.dic': plain_file(sorted(prefixes.records(kanjidic), key=lambda r: (r[4], r[0], r[3]))),
        'tan1u.dic': plain_file(tan1, letters=False),
        'tan2u.dic': plain_file(tan2, letters=False),
        'userdic.txt': b'\xff\xfe',
    }
    for name, data in sorted(files.items()):
        write(os.path.join(args.out, name), data)


if __name__ == '__main__':
    main()
