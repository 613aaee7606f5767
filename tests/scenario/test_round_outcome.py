"""The end of a round: the continue offer and its sponsor break, the results of every mode, the versus
record and its rank steps, review rewards, the coin panel and the restart back to a waiting round."""
import json
import os
import unittest

from runner import RETURNING, run

# A returning player with a best score, so the first-start defaults do not reset rank and experience.
PLAYER = [*RETURNING, "--set", "HiScorePP=1"]
WATCH = "GoogleAdsRe.UserChoseToWatchAd"
LAYOUTS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "layout")


def ending(mode=0, smuzu=0, player_x=8, rival_x=None, extra=(), seconds=4.5, sets=()):
    """One round whose first drop is a single centred space; the runner is put at `player_x` after
    the slam, with `smuzu` drops already survived."""
    script = [f"at 0 set main.mode {mode}", "at 0 set main.smini 3", "at 0 set main.smax 3",
              "at 0 rig range 1 3 2", "at 0 rig range 1 860 430", "at 1.2 click main.kuriku",
              f"at 1.3 set main.Smuzu {smuzu}", f"after phase.nann=2 place @Play/Field/Player {player_x}"]
    if rival_x is not None:
        script.append(f"after phase.nann=2 place @Play/Field/Rival {rival_x}")
    script += list(extra)
    args = list(PLAYER)
    for s in sets:
        args += ["--set", s]
    return run(*args, script=script, seconds=seconds)


def calls(r, op):
    return [e for e in r.of("call") if e.get("op") == op and len(e) > 4]


def kv(r, key):
    return [e["value"] for e in r.of("kv", key=key)]


def texts(r, path):
    return [e["text"] for e in r.of("text", path=path)]


def shown(r, path):
    """The last visibility the trace reports for `path` (None when it never changed)."""
    changes = r.of("active", path=path)
    return changes[-1]["on"] if changes else None


class Outcomes(unittest.TestCase):
    def test_marker_title_and_badge_for_each_kind_and_mode(self):
        # (mode, player x, rival x, kind, gosa2, title, badge)
        cases = [(0, 8, 8, 3, 1944, "１人モード終了！", "Solo"),  # in solo the hidden rival is judged too
                 (0, 8, 0, 1, None, "１人モード終了！", "Solo"),
                 (1, 0, 8, 2, 4649, "対戦に勝利！！", "Win"),
                 (1, 5, 8, 3, 1944, "対戦で引き分け！", "Draw"),
                 (1, 8, 0, 1, None, "対戦に敗北…", "Loss"),
                 (999, 8, 0, 1, 0, "クリア失敗！", "StageFail")]
        for mode, px, ax, kind, marker, title, badge in cases:
            with self.subTest(mode=mode, kind=kind):
                r = ending(mode=mode, player_x=px, rival_x=ax)
                self.assertEqual([o["kind"] for o in r.of("outcome")], [kind])
                if marker is not None:
                    self.assertEqual(r.end["gosa2"], marker)
                else:  # a loss keeps the rival's measured distance
                    self.assertNotIn(r.end["gosa2"], (4649, 1944, 999, 0))
                self.assertEqual(texts(r, "Panels/Results/Canvas/Title"), ["称号:" + title])
                self.assertTrue(shown(r, "Panels/Results/Badges/" + badge))
                self.assertTrue(shown(r, "Panels/Results"))
                self.assertTrue(shown(r, "Panels/Results/TapHint"))  # the panel settled

    def test_stage_cleared_through_its_outcome_kind(self):
        r = run(*PLAYER, script=["at 0 set main.mode 999", "at 1.2 click main.kuriku",
                                 "at 1.3 call main.sibousyori 999"], seconds=3)
        self.assertEqual(r.end["gosa2"], 999)
        self.assertEqual(texts(r, "Panels/Results/Canvas/Title"), ["称号:ステージクリア！"])

    def test_new_best_and_coins_are_saved_once_at_the_results(self):
        r = ending(smuzu=3, extra=["at 1.3 set main.coin 41", "at 1.3 set main.ex 2"], sets=["HiScorePP=4"])
        self.assertEqual(kv(r, "HiScorePP")[-1], 5)  # Score = Smuzu + ex, above the best of 4
        self.assertTrue(shown(r, "Panels/Results/NewBest"))
        self.assertEqual(texts(r, "Panels/Results/Canvas/Best"), ["最高分:4"])  # the best before the round
        self.assertEqual(kv(r, "coinPP"), [41])  # stored once, at the results


    def test_coins_still_in_memory_at_quit_are_saved(self):
        # A balance the round holds but has not stored yet (set between two landings) survives a quit.
        r = run(*PLAYER, "--autoplay", script=["at 3 set main.coin 77", "at 3.05 quit"], seconds=8)
        self.assertEqual(kv(r, "coinPP")[-1], 77)


    def test_a_negative_stored_balance_reads_as_no_coins(self):
        # (stored balance, balance in memory, refused with a log line)
        for stored, balance, refused in ((-5, 0, True), (-2147483648, 0, True), (0, 0, False), (6, 6, False)):
            with self.subTest(stored=stored):
                r = run(*PLAYER, "--set", f"coinPP={stored}", seconds=0.5)
                self.assertEqual(r.end["coin"], balance)
                self.assertTrue(all(v >= 0 for v in kv(r, "coinPP")[1:]))  # never saved back as it was read
                lines = [e["text"] for e in r.of("log", level="warning") if "'coinPP'" in e["text"]]
                self.assertEqual(len(lines), 1 if refused else 0)
                if refused:
                    self.assertIn(str(stored), lines[0])


class ContinueOffer(unittest.TestCase):
    def test_offered_from_the_fifth_drop_on_only(self):
        for smuzu, offered in ((4, False), (5, True)):
            with self.subTest(smuzu=smuzu):
                r = ending(smuzu=smuzu, extra=["at 1.3 set main.coin 12"])
                self.assertEqual(bool(calls(r, "main.konnte")), offered)
                self.assertEqual(bool(calls(r, "main.hyouka")), not offered)
                self.assertEqual(shown(r, "Panels/Continue"), True if offered else None)
                self.assertEqual(kv(r, "coinPP")[-1], 12)  # saved at the offer or at the results

    def test_declining_twice_computes_the_results_once(self):
        r = ending(smuzu=5, extra=["at 3.5 call main.konnteNo", "at 3.5 call main.konnteNo"])
        self.assertEqual(len(calls(r, "main.hyouka")), 1)
        self.assertFalse(shown(r, "Panels/Continue"))
        self.assertEqual(r.of("track", n=0)[-1]["played"], False)  # music stopped (nothing was playing)

    def test_paid_sponsor_break_continues_paused_and_offers_no_second_continue(self):
        script = [f"at 3.5 click {WATCH}",
                  # Five seconds of real time later the break pays; the game then stands paused.
                  "at 9.0 key down P", "at 9.05 key up P",
                  "after status.sutato=1 place @Play/Field/Player 8"]
        r = ending(smuzu=5, extra=script, seconds=14)
        videos = [e["video"] for e in r.of("ad") if "video" in e]
        self.assertEqual(videos, ["open", "paid"])
        closed = [e for e in r.of("ad") if e.get("bridge") == "onADCloseCallback"]
        reward = [e for e in r.of("ad") if "reward" in e]
        self.assertEqual(len(closed), 1)
        self.assertEqual(len(reward), 1)
        self.assertEqual(reward[0]["f"], closed[0]["f"] + 1)  # paid on the frame after the close report
        go = calls(r, "main.konnteGo")[0]
        self.assertEqual(go["muzu"], 0 - 40)  # the ramp's 0 after the first drop, minus 40
        scales = [(e["f"], e["scale"]) for e in r.of("timescale")]
        self.assertIn((closed[0]["f"], 1), scales)  # the break resumed before it reported
        self.assertIn((go["f"], 0), scales)  # and the continue paused again
        self.assertEqual([e["on"] for e in r.of("active", path="Panels/Pause")][:1], [True])
        # Crushed again later in the same round: no second offer, straight to the results.
        self.assertEqual(len(calls(r, "main.konnte")), 1)
        self.assertEqual(len(calls(r, "main.hyouka")), 1)
        self.assertEqual(r.end["konn"], 1)

    def test_closed_sponsor_break_pays_nothing_and_leaves_the_offer_open(self):
        r = ending(smuzu=5, extra=[f"at 3.5 click {WATCH}", "after ad.video=open click SponsorBreak.close"],
                   seconds=6)
        self.assertEqual([e["video"] for e in r.of("ad") if "video" in e], ["open", "closed"])
        self.assertFalse([e for e in r.of("ad") if "reward" in e])
        self.assertEqual(r.end["time_scale"], 1)
        self.assertTrue(shown(r, "Panels/Continue"))
        self.assertEqual(r.end["sutato"], 2)

    def test_restart_keys_wait_while_the_offer_is_open(self):
        # Up moves the focus inside the offer; Delete, the other restart key, still reaches the round.
        r = ending(smuzu=5, extra=["at 3.6 key down Delete", "at 3.7 key up Delete", "at 3.8 key down Delete",
                                   "at 3.9 key up Delete"])
        self.assertEqual(r.end["sutato"], 2)
        self.assertTrue(shown(r, "Panels/Continue"))
        # Said once for the offer, however often the key comes.
        self.assertEqual(len([e for e in r.of("log") if "restart waits" in e.get("text", "")]), 1)

    def test_a_reward_after_a_restart_is_dropped(self):
        r = ending(smuzu=5, extra=["at 3.5 call main.risuta", "at 3.6 call main.konnteGo"], seconds=5)
        self.assertFalse(calls(r, "main.konnteGo"))
        self.assertNotEqual(r.end["sutato"], 1)


class VersusRecord(unittest.TestCase):
    def versus(self, px, ax, sets):
        return ending(mode=1, player_x=px, rival_x=ax, sets=sets)

    def test_experience_and_rank_steps(self):
        # (player x, rival x, exp, rank, exp after, rank after, items shown, items hidden)
        cases = [(0, 8, 80, 3, 10, 4, ["WinItem", "RankUp", "Streak"], []),
                 (0, 8, 40, 3, 70, 3, ["WinItem", "Streak"], ["RankUp"]),
                 (8, 0, 30, 3, 10, 3, ["LossItem"], ["RankDown"]),
                 (8, 0, 10, 3, 90, 2, ["LossItem", "RankDown"], []),
                 (8, 0, 10, 1, 0, 1, ["LossItem"], ["RankDown"]),  # rank 1 never falls: both reset
                 (5, 8, 50, 3, 50, 3, ["DrawItem"], [])]
        for px, ax, exp, rank, exp2, rank2, on, off in cases:
            with self.subTest(exp=exp, rank=rank, px=px, ax=ax):
                r = self.versus(px, ax, [f"exp={exp}", f"rank={rank}"])
                self.assertEqual(kv(r, "exp")[-1], exp2)
                self.assertEqual(kv(r, "rank")[-1], rank2)
                for item in on:
                    self.assertTrue(shown(r, "Panels/Results/Exp/" + item), item)
                for item in off:
                    self.assertFalse(shown(r, "Panels/Results/Exp/" + item), item)
                self.assertEqual(texts(r, "Panels/Results/Exp/Value"), [f"{exp2}<size=14>/100</size>"])
                self.assertEqual(bool(r.of("cloud")), rank2 > 1)  # the cloud save runs above rank 1

    def test_record_and_streaks(self):
        win = self.versus(0, 8, ["rennwin=2", "rennlose=3", "data2=7"])
        self.assertEqual((kv(win, "win"), kv(win, "rennwin"), kv(win, "rennlose"), kv(win, "data2")),
                         ([1], [3], [0], [0]))
        self.assertEqual(texts(win, "Panels/Results/Exp/Streak/Text"), ["3"])
        draw = self.versus(5, 8, ["data2=7"])
        self.assertEqual((kv(draw, "draw"), kv(draw, "data2")), ([1], []))
        loss = self.versus(8, 0, ["rennwin=2"])
        self.assertEqual((kv(loss, "lose"), kv(loss, "rennlose"), kv(loss, "rennwin")), ([1], [1], [0]))

    def test_rank_above_twelve_shows_the_plus_count(self):
        r = self.versus(0, 8, ["exp=0", "rank=13"])
        self.assertEqual(texts(r, "Panels/Results/Exp/Rank"), ["S<size=25>+1</size>"])


class HundredPlayers(unittest.TestCase):
    def field(self, place, name="Runwick", extra=()):
        script = ["at 0 set main.mode 100", 
                  "at 1.2 click main.kuriku", f"at 1.25 set main.nokorininn {place}",
                  "at 1.3 call main.sibousyori 1", *extra]
        return run(*PLAYER, "--set", f"name={name}", "--set", "rank=3", script=script, seconds=3)

    def test_placement_wins_and_losing_streak(self):
        for place, wins, streak in ((1, [1], [0]), (5, [], [0]), (6, [], [1])):
            with self.subTest(place=place):
                r = self.field(place)
                self.assertEqual(kv(r, "yuu"), wins)
                self.assertEqual(kv(r, "rennlose100"), streak)
                self.assertEqual(texts(r, "Panels/Results/Hundred/Placement"),
                                 [f"<size=190>{place}</size>/100"])

    def test_names_in_the_list_are_never_markup(self):
        r = self.field(98, name="<b>Eve</b>")
        listing = texts(r, "Panels/Results/Hundred/List")[0].splitlines()
        self.assertEqual(listing[0], "98 : <Color=#45a732ff>C+</color>  &lt;b&gt;Eve&lt;/b&gt;")
        self.assertEqual(len(listing), 3)  # the player, then the two who dropped out before

    def test_the_wheel_walks_the_list_within_its_ends(self):
        r = self.field(50, extra=["at 2.5 wheel -2", "at 2.6 wheel -20", "at 2.7 wheel 30"])
        firsts = [t.split(" : ")[0] for t in texts(r, "Panels/Results/Hundred/List")]
        # 51 lines, ten shown: the top, six lines down, the last ten (91..100), the top again.
        self.assertEqual(firsts, ["50", "56", "91", "50"])
        self.assertTrue(all(len(t.splitlines()) == 10 for t in texts(r, "Panels/Results/Hundred/List")))


class ReviewAndCoinPanel(unittest.TestCase):
    def test_review_rewards(self):
        # A 100-player win pays the 500-coin reward once; a good round after ten Android rounds the 200.
        win = run(*PLAYER, script=["at 0 set main.mode 100", "at 1.2 click main.kuriku",
                                   "at 1.25 set main.nokorininn 1", "at 1.3 call main.sibousyori 100",
                                   "at 3.0 key down Up"], seconds=4.5)
        self.assertEqual(kv(win, "revew2"), [1])
        self.assertTrue(shown(win, "Panels/Review500"))
        self.assertEqual(kv(win, "coinPP")[-1], 500)
        again = run(*PLAYER, "--set", "revew2=1", script=["at 0 set main.mode 100", "at 1.2 click main.kuriku",
                                                            "at 1.25 set main.nokorininn 1",
                                                            "at 1.3 call main.sibousyori 100"], seconds=3)
        self.assertEqual(again.end["revewGo"], 0)
        android = ending(smuzu=3, sets=["revew=99"], extra=["at 4.6 key down Up"], seconds=6)
        self.assertEqual(android.end["revewGo"], 0)  # desktop counts no rounds and needs 100
        r = run(*PLAYER, "--platform", "android", "--set", "revew=9",
                script=["at 0 set main.smini 3", "at 0 set main.smax 3", "at 0 rig range 1 3 2",
                        "at 0 rig range 1 860 430", "at 1.2 click main.kuriku", "at 1.3 set main.Smuzu 10",
                        "at 1.3 set main.konn 1", "after phase.nann=2 place @Play/Field/Player 8",
                        "at 4.6 key down Up"], seconds=6)
        self.assertEqual(kv(r, "revew"), [10])
        self.assertEqual(kv(r, "revewZUMI"), [1])
        self.assertTrue(shown(r, "Panels/Review200"))

    def test_coin_panel_counter(self):
        # (Smuzu, konn, innsute before, innsute after the results)
        for smuzu, konn, before, after in ((3, 0, 0, 20), (10, 0, 5, 35), (80, 0, 0, 150), (30, 1, 0, 0),
                                           (2, 0, 0, 0)):
            with self.subTest(smuzu=smuzu, konn=konn):
                # From the fifth drop on the offer comes first: declining it leads to the same results.
                r = ending(smuzu=smuzu, seconds=5,
                           extra=[f"at 1.3 set main.konn {konn}", f"at 1.3 set main.innsute {before}",
                                  "at 3.5 call main.konnteNo"])
                self.assertEqual(r.end["innsute"], after)
                self.assertEqual(r.end["innti"], 30)
                self.assertEqual(bool(shown(r, "Panels/Results/BonusNotice")), after >= 30)

    def test_stage_rounds_add_the_stage_amount_to_the_bands(self):
        # (kind, Smuzu, innsute after): the band of the drops survived, then 25 for a clear, -10 for a fail.
        for kind, smuzu, after in ((999, 40, 75), (0, 40, 40), (999, 2, 25), (0, 2, -10), (0, 80, 140)):
            with self.subTest(kind=kind, smuzu=smuzu):
                r = run(*PLAYER, script=["at 0 set main.mode 999", "at 1.2 click main.kuriku",
                                         f"at 1.25 set main.Smuzu {smuzu}", f"at 1.3 call main.sibousyori {kind}"],
                        seconds=3)
                self.assertEqual(r.end["innsute"], after)

    def test_coin_panel_pays_once_and_resets_the_counter(self):
        r = ending(smuzu=30, extra=["at 3.5 call main.konnteNo", "at 5.0 key down Up", "at 6.5 call main.inncoinngo",
                                    "at 6.5 call main.inncoinngo"], seconds=7)
        self.assertTrue([e for e in r.of("active", path="Panels/CoinPanel") if e["on"]])
        self.assertEqual(kv(r, "coinPP")[-1], 20)
        self.assertEqual(r.end["innsute"], 0)
        self.assertEqual(r.end["Bstop2"], 0)


class EndedRound(unittest.TestCase):
    def test_an_ended_round_is_never_paused_or_given_up_again(self):
        # Over the results P and the give-up come too late: the round was recorded once at its end.
        late = ["after status.sutato=2+1.2 key down P", "after status.sutato=2+1.25 key up P",
                "after status.sutato=2+1.3 call main.itijiteisiButton", "after status.sutato=2+1.4 call main.TimeEnd",
                "after status.sutato=2+1.6 key down Up"]
        hundred_win = ["at 0 set main.mode 100", "at 1.2 click main.kuriku", "at 1.25 set main.nokorininn 1",
                       "at 1.3 call main.sibousyori 100", *late]
        # (case, run, key counted, its writes)
        cases = [("versus loss", lambda: ending(mode=1, player_x=8, rival_x=0, sets=["exp=50", "rank=3"],
                                                 extra=late, seconds=6.5), "lose", [1]),
                 ("100-player win", lambda: run(*PLAYER, script=hundred_win, seconds=5), "yuu", [1])]
        for case, play, key, writes in cases:
            with self.subTest(case=case):
                r = play()
                self.assertEqual(len(r.of("outcome")), 1)
                self.assertEqual(kv(r, key), writes)
                if key == "lose":
                    self.assertEqual(kv(r, "exp"), [30])  # one loss's experience
                self.assertFalse(r.of("timescale"))
                self.assertIsNone(shown(r, "Panels/Pause"))
                self.assertIsNone(shown(r, "Panels/Pause/Control"))
                dead = r.of("status", sutato=2)[0]["f"]
                button = [(e["f"] >= dead, e["on"]) for e in r.of("active", path="Controls/Pause")]
                self.assertEqual(button, [(True, False), (True, True)])  # hidden at the end, back when waiting
                self.assertEqual(r.end["sutato"], 0)


    def test_escape_over_the_pause_backs_out_of_it_and_never_restarts_under_it(self):
        # The pause panel is the topmost panel: Escape is its back key (resume), not the round's.
        r = run(*PLAYER, script=["at 1.2 click main.kuriku", "at 1.4 key down P", "at 1.45 key up P",
                                 "at 1.5 key down Escape", "at 1.55 key up Escape"], seconds=1.8)
        self.assertEqual([e["scale"] for e in r.of("timescale")], [0, 1])
        self.assertEqual([e["sutato"] for e in r.of("status")], [1])
        self.assertFalse(shown(r, "Panels/Pause"))
        self.assertFalse(r.of("outcome"))


class GiveUp(unittest.TestCase):
    def test_a_given_up_solo_round_keeps_its_best_score(self):
        # (Smuzu, ex, best before, best written): from the fifth drop on the offer would come, and the
        # give-up cancels it with the results; below that the results keep the best themselves.
        for smuzu, ex, best, written in ((7, 2, 3, [9]), (7, 2, 20, []), (4, 1, 3, [5])):
            with self.subTest(smuzu=smuzu, best=best):
                r = run(*RETURNING, "--set", f"HiScorePP={best}",
                        script=["at 1.2 click main.kuriku", f"at 1.3 set main.Smuzu {smuzu}",
                                f"at 1.3 set main.ex {ex}", "at 1.5 key down P", "at 1.55 key up P",
                                "at 1.6 click main.TimeEnd"], seconds=3)
                self.assertEqual([o["kind"] for o in r.of("outcome")], [1])
                self.assertEqual(kv(r, "HiScorePP"), written)
                self.assertEqual(len(calls(r, "main.hyouka")), 0 if smuzu > 4 else 1)
                self.assertFalse(calls(r, "main.konnte"))
                self.assertEqual(r.end["sutato"], 0)


class Restart(unittest.TestCase):
    def test_restart_returns_to_a_waiting_round_with_the_round_reset(self):
        r = ending(smuzu=3, extra=["at 1.3 set main.ex 2", "at 1.3 set main.combo 2", "at 1.3 set main.coin 9",
                                   "at 4.6 key down Up"], seconds=6)
        end = r.end
        self.assertEqual([e["sutato"] for e in r.of("status")][-3:], [2, 99, 0])
        for field, value in (("Smuzu", 0), ("ex", 0), ("combo", 0), ("kein", 0), ("nann", 0), ("Score", 0),
                             ("gosa2", 9999), ("konn", 0), ("muzu", -15), ("Bstop", 0), ("pureisuu", 1)):
            self.assertEqual(end[field], value, field)
        self.assertEqual(end["coin"], 9)  # the balance stays
        self.assertFalse(shown(r, "Panels/Results"))

    def test_menu_unlock_steps(self):
        # (tyuuto, pureisuu before, mode, tyuuto after)
        for step, before, mode, after in ((2, 1, 0, 3), (2, 0, 0, 2), (3, 0, 1, 4), (4, 0, 100, 999)):
            with self.subTest(step=step, mode=mode):
                script = [f"at 0 set main.mode {mode}", f"at 0 set main.pureisuu {before}",
                          "at 1.2 click main.kuriku", "at 1.3 call main.sibousyori 1", "at 2.9 key down Up"]
                r = run(*PLAYER, "--set", f"tyuuto={step}", script=script, seconds=4.5)
                self.assertEqual(kv(r, "tyuuto")[-1] if kv(r, "tyuuto") else step, after)
                self.assertEqual(shown(r, "Menu/Board/TitleLogo/Modes/Group1"), True if after >= 3 else None)


class ResultsPanel(unittest.TestCase):
    def test_the_previous_best_is_captioned_only_under_a_new_best(self):
        for best, caption in ((1, True), (99, False)):
            with self.subTest(best=best):
                r = ending(smuzu=3, sets=[f"HiScorePP={best}"])
                self.assertEqual(texts(r, "Panels/Results/Canvas/Best"), [f"最高分:{best}"])
                self.assertEqual(bool(shown(r, "Panels/Results/Canvas/PrevBest")), caption)
                self.assertEqual(bool(shown(r, "Panels/Results/NewBest")), caption)

    def test_the_pause_dimmer_covers_the_results_and_the_tutorial(self):
        with open(os.path.join(LAYOUTS, "panels.json"), encoding="utf-8") as f:
            panels = {c["name"]: c for c in json.load(f)["children"]}
        with open(os.path.join(LAYOUTS, "tutorial.json"), encoding="utf-8") as f:
            tutorial = json.load(f)

        def orders(node):
            yield node.get("order", 0)
            for c in node.get("children", []):
                yield from orders(c)

        self.assertLess(max(orders(panels["Results"])), panels["Pause"]["order"])
        self.assertLess(max(orders(tutorial)), panels["Pause"]["order"])


class ModeLeftovers(unittest.TestCase):
    def test_no_mode_leaves_its_hud_or_results_blocks_to_the_next(self):
        # A versus round, the restart, then a 100-player round from the waiting screen, and its restart.
        script = ["at 0 set main.mode 1", "at 1.2 click main.kuriku", "at 1.3 call main.sibousyori 1",
                  "at 2.9 key down Up", "at 2.95 key up Up",
                  "at 4.9 set main.mode 100", "at 5.0 click main.kuriku", "at 5.1 set main.nokorininn 50",
                  "at 5.3 call main.sibousyori 1", "at 7.5 key down Up", "at 7.55 key up Up"]
        r = run(*PLAYER, "--set", "rank=3", script=script, seconds=10)
        restarts = [e["f"] for e in r.of("status", sutato=0)]
        starts = [e["f"] for e in r.of("status", sutato=1)]
        hundred_results = [e["f"] for e in r.of("call", op="main.hyouka") if "Score" in e][1]

        def state_at(path, f):
            changes = [e["on"] for e in r.of("active", path=path) if e["f"] <= f]
            return changes[-1] if changes else None

        for path in ("Hud/VersusItem", "Hud/Hundred", "Hud/Hundred/Grid/D0", "Hud/Hundred/Grid/D57"):
            for f in restarts[-2:]:
                with self.subTest(path=path, restart=f):
                    self.assertFalse(state_at(path, f))  # None: never shown yet
        self.assertIs(state_at("Hud/Hundred", starts[1]), True)  # the next round brings its own back
        self.assertIs(state_at("Hud/Hundred/Grid/D57", starts[1]), True)
        self.assertIs(state_at("Hud/VersusItem", starts[1]), False)
        for path in ("Panels/Results/Exp", "Panels/Results/Badges/Loss", "Panels/Results/Canvas"):
            with self.subTest(path=path):
                self.assertIs(state_at(path, hundred_results), False)
        self.assertIs(state_at("Panels/Results/Hundred", hundred_results), True)


if __name__ == "__main__":
    unittest.main()
