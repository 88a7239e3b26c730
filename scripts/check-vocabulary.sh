#!/usr/bin/env bash
# Keeps the ledger's vocabulary in src/ledger/. Outside it no source may spell a voucher kind's
# stored text as a literal ("采购入库", '暂估入库', u"领料出库") or as a pattern ('采购%'), compare ZL
# with a literal (ZL = '...', ZL IN ('1', '2'), ZL LIKE ...), test or set the posted flag itself
# (JZBZ <> 0, JZBZ > 0, JZBZ IN (...), COALESCE(JZBZ, 0) = 0, MAX(JZBZ), WHERE JZBZ, SET JZBZ) or spell the
# voucher-line test (XTBH <> 0, XTBH > 0): the books use ledger::Kind with kindText/kindIs/storedKind,
# owingReceipt/owingReturn (ledger/SupplierLines.h), posted/unposted, setPosted and voucherLine.
# Comments do not count; string literals split over lines are read joined, as the compiler joins
# them. A caption that only reads like a kind's name carries the comment "// caption, not a kind" on
# its line, which spares that line the kind literal rule and no other.
#
# The schema steps (resources/schema/*.sql) are read by the same rules. A shipped step never runs
# again on a set it has upgraded, so it cannot take the ledger's words; a partial index whose
# predicate spells a rule is let through only while tests/ledger/FrozenPredicatesTest.cpp names the
# index, and that test fails when the predicate no longer serves the ledger's own form of the rule.
# Usage: scripts/check-vocabulary.sh [--list] [ROOT] (ROOT holds src/, resources/schema/ and
# tests/ledger/; the checkout by default). Each failing find is printed as file:line, with --list
# every find, those let through included; exit 1 if any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
list=false
if [[ "${1:-}" == --list ]]; then
  list=true
  shift
fi
root="${1:-.}"

# Files still to be converted, each named. What they spell is counted, not failed; a listed file
# that no longer spells anything fails the check until it is taken off the list.
pending=(
)
# Shipped schema steps whose data changes spell a rule: they ran once on each set they upgraded,
# as the ledger stood then, and never run again. Counted like the files still to convert.
shipped=(
  resources/schema/0019-close-holds.sql
)
# The lists name the checkout's files; another tree is read without them.
listed=()
if [[ "$root" == . ]]; then
  listed=(${pending[@]+"${pending[@]}"} ${shipped[@]+"${shipped[@]}"})
fi

# Every find as "file:line: rule: code", or "file:line: frozen: rule: code" for a shipped step's
# index predicate that the ledger's test compares.
finds() {
  perl -CSD -Mutf8 - "$root" <<'PERL'
use strict;
use warnings;
use File::Find;

my $root = shift;
my $compared = "$root/tests/ledger/FrozenPredicatesTest.cpp";
my $kinds = '采购入库|调拨入库|暂估入库|甲方供给|领料冲帐|调拨冲帐|采购退货|调拨退货|暂估退货|甲供退货|领料出库|调拨出库|领料退货|调拨退库';
my $ref = qr/(?:[%\w]+\.)?/;                # an alias, a placeholder's included
my $cmp = qr/(?:<>|!=|==|>=|<=|=|>|<)/;
my @rules = (
    ['kind literal', qr/["'](?:$kinds)["']/],
    ['kind pattern', qr/["']%?(?:采购|调拨|暂估|甲方|甲供|领料)[^"'\n%]{0,2}%["']|["']%[^"'\n%]{0,2}(?:入库|退货|出库|冲帐|供给|退库)["']/],
    ['ZL against a literal',
     qr/\bZL\s*(?:$cmp|(?:NOT\s+)?IN\b|BETWEEN\b)\s*\(?\s*['\d]|['\d]\s*$cmp\s*$ref\bZL\b|\bZL\s+(?:NOT\s+)?(?:LIKE|GLOB)\b/i],
    ['posted-flag test',
     qr/\bJZBZ\s*(?:$cmp|IS\b|(?:NOT\s+)?IN\b|(?:NOT\s+)?BETWEEN\b)|$cmp\s*$ref\bJZBZ\b|\b(?:COALESCE|IFNULL|NULLIF|IIF|ABS|CAST|MAX|MIN|SUM|TOTAL)\s*\(\s*$ref\bJZBZ\b|\b(?:WHERE|AND|OR|NOT|WHEN|HAVING)\s+\(?\s*$ref\bJZBZ\b|\bSET\s+$ref\bJZBZ\b/i],
    ['voucher-line test',
     qr/\bXTBH\s*(?:<>|!=|>)\s*0\b|\bXTBH\s*>=\s*1\b|\b0\s*(?:<>|!=|<)\s*$ref\bXTBH\b|\b(?:COALESCE|IFNULL)\s*\(\s*$ref\bXTBH\b/i],
);

my $comparedText = '';
if (open(my $t, '<', $compared)) { local $/; $comparedText = <$t>; close $t; }

# The lines of a file with their comments blanked (not inside a literal), and whether each line's
# comment marks a caption.
sub stripped {
    my ($path, $sql) = @_;
    open(my $fh, '<', $path) or die "$path: $!";
    my @lines = <$fh>;
    close $fh;
    my (@code, @caption);
    my $inBlock = 0;
    for my $line (@lines) {
        chomp $line;
        my ($out, $comment) = ('', '');
        my $quote = '';
        for (my $i = 0; $i < length $line; ++$i) {
            my $c = substr($line, $i, 1);
            my $two = substr($line, $i, 2);
            if ($inBlock) {
                if ($two eq '*/') { $inBlock = 0; ++$i; }
                $comment .= $c;
                next;
            }
            if ($quote) {
                $out .= $c;
                if ($c eq '\\' && !$sql) { $out .= substr($line, ++$i, 1); next; }
                $quote = '' if $c eq $quote;
                next;
            }
            if ($two eq '/*') { $inBlock = 1; ++$i; next; }
            if ((!$sql && $two eq '//') || ($sql && $two eq '--')) { $comment .= substr($line, $i); last; }
            $quote = $c if $c eq '"' || $c eq "'";
            $out .= $c;
        }
        push @code, $out;
        push @caption, index($comment, 'caption, not a kind') >= 0;
    }
    return (\@code, \@caption);
}

# The text the rules read: the lines as they stand, but adjacent string literals joined into one
# (on one line or across lines) as the compiler joins them. Returns the text and where each line
# starts in it.
sub joined {
    my ($code, $sql) = @_;
    my ($text, @starts) = ('');
    for my $line (@$code) {
        my $piece = $line;
        $piece =~ s/"\s+"//g unless $sql;
        if (!$sql && $text =~ /"\s*(?:\)\s*\+\s*)?$/ && $piece =~ /^\s*(?:QStringLiteral\(|QLatin1String\(|u)?"/) {
            $text =~ s/"\s*(?:\)\s*\+\s*)?$//;
            $piece =~ s/^\s*(?:QStringLiteral\(|QLatin1String\(|u)?"//;
            push @starts, length $text;
            $text .= $piece;
        } else {
            $text .= "\n" if @starts;
            push @starts, length $text;
            $text .= $piece;
        }
    }
    return ($text, \@starts);
}

sub lineAt {
    my ($starts, $pos) = @_;
    my ($lo, $hi) = (0, $#$starts);
    while ($lo < $hi) {
        my $mid = int(($lo + $hi + 1) / 2);
        if ($starts->[$mid] <= $pos) { $lo = $mid; } else { $hi = $mid - 1; }
    }
    return $lo;
}

my @files;
find({wanted => sub { push @files, $File::Find::name if /\.(?:cpp|h)$/ && -f }, no_chdir => 1}, "$root/src")
    if -d "$root/src";
find({wanted => sub { push @files, $File::Find::name if /\.sql$/ && -f }, no_chdir => 1}, "$root/resources/schema")
    if -d "$root/resources/schema";

for my $path (sort @files) {
    next if index($path, "$root/src/ledger/") == 0;
    my $sql = $path =~ /\.sql$/;
    my ($code, $caption) = stripped($path, $sql);
    my ($text, $starts) = joined($code, $sql);
    # The predicates of partial indexes: where each lies and the index it belongs to.
    my @predicates;
    if ($sql) {
        while ($text =~ /\bCREATE\s+(?:UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+)\s+ON\b[^;]*?\bWHERE\b([^;]*)/gi) {
            push @predicates, [$1, $-[2], $+[2]];
        }
    }
    (my $shown = $path) =~ s{^\Q$root\E/}{};
    my %seen;
    for my $rule (@rules) {
        my ($what, $pattern) = @$rule;
        while ($text =~ /$pattern/g) {
            my $at = $-[0];
            my $line = lineAt($starts, $at);
            next if $what eq 'kind literal' && $caption->[$line];
            next if $seen{"$line:$what"}++;
            my $frozen = '';
            for my $p (@predicates) {
                my ($index, $from, $to) = @$p;
                $frozen = 'frozen: ' if $at >= $from && $at < $to && $comparedText =~ /\b\Q$index\E\b/;
            }
            (my $excerpt = $code->[$line]) =~ s/^\s+|\s+$//g;
            printf "%s:%d: %s%s: %s\n", $shown, $line + 1, $frozen, $what, $excerpt;
        }
    }
}
PERL
}

all="$(finds)"
if $list && [[ -n "$all" ]]; then
  echo "$all"
fi
frozen="$(grep -E '^[^:]*:[0-9]+: frozen: ' <<<"$all" || true)"
all="$(grep -vE '^[^:]*:[0-9]+: frozen: ' <<<"$all" || true)"
failed=0
if [[ -n "$all" ]]; then
  outside="$all"
  # Each listed file's lines start "file:"; an empty list leaves every find standing.
  for f in ${listed[@]+"${listed[@]}"}; do
    outside="$(awk -v listed="$f:" 'index($0, listed) != 1' <<<"$outside")"
  done
  if [[ -n "$outside" ]] && ! $list; then
    echo "$outside"
  fi
  if [[ -n "$outside" ]]; then
    failed=$(wc -l <<<"$outside")
  fi
fi
for f in ${listed[@]+"${listed[@]}"}; do
  if [[ -z "$(awk -v listed="$f:" 'index($0, listed) == 1' <<<"$all")" ]]; then
    echo "$f: listed in $0, but it spells none of the vocabulary: take it off the list" >&2
    failed=$((failed + 1))
  fi
done
if (( failed > 0 )); then
  echo "check-vocabulary: $failed find(s) above. Kinds, the posted flag and the voucher-line test are" \
       "spelled in src/ledger/ only (ledger/Kinds.h, ledger/VoucherTables.h); a schema step's partial" \
       "index that spells a rule is named in tests/ledger/FrozenPredicatesTest.cpp, which compares it" \
       "with the ledger." >&2
  exit 1
fi
count=$(grep -c . <<<"$all" || true)
kept=$(grep -c . <<<"$frozen" || true)
echo "check-vocabulary: clean; ${#listed[@]} listed file(s) hold $count find(s); $kept index predicate(s)" \
     "of schema steps are compared with the ledger."
