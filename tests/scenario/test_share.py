"""The share button: the image of the next frame saved whole, the text by mode number, the desktop's
panel offering the image, the text and the post, nothing opened by itself; and the round's post."""
import os
import tempfile
import unittest
import urllib.parse

from runner import RETURNING, run


def shared(r):
    return [e for e in r.of("share") if e["step"] == "sheet"]


class Share(unittest.TestCase):
    def share(self, *sets, extra=(), language="Vietnamese"):
        script = [f"at 0.5 set main.{k} {v}" for k, v in sets] + ["at 0.6 call SocialC.Share",
                                                                 "at 0.6 call SocialC.Share", *extra]
        holder = tempfile.TemporaryDirectory()
        self.addCleanup(holder.cleanup)
        tmp = holder.name
        r = run(*RETURNING, "--set", f"genngo={language}", script=script, seconds=1.4, data_dir=tmp)
        return r, tmp

    def test_a_new_character_share_saves_the_image_and_the_text_and_opens_nothing(self):
        r, tmp = self.share(("mode", 456))
        sheets = shared(r)
        self.assertEqual(len(sheets), 1, "a second tap during a share started no second one")
        self.assertEqual(sheets[0]["text"], "Trò chơi né【Zentrip】获得新角色!")
        self.assertTrue(sheets[0]["url"].startswith("\nios: "))
        with open(os.path.join(tmp, "image.png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertFalse(os.path.exists(os.path.join(tmp, "image.png.tmp")))
        with open(os.path.join(tmp, "share.txt"), encoding="utf-8") as f:
            self.assertEqual(f.read(), sheets[0]["text"] + sheets[0]["url"])
        self.assertEqual([e["on"] for e in r.of("active", path="Share/Panel")], [True])
        self.assertEqual(r.of("url"), [])

    def test_the_panel_posts_the_text_and_escape_closes_it(self):
        r, _ = self.share(("mode", 100), ("nokorininn", 37),
                          extra=["at 0.9 click @Share/Panel/Post", "at 1.1 key down Escape", "at 1.15 key up Escape"])
        text = shared(r)[0]["text"]
        self.assertTrue(text.endswith(" [100VS] 37/100"))
        url = r.of("url")[0]["url"]
        base, query = url.split("?", 1)
        self.assertTrue(base.endswith("/intent/tweet"))
        self.assertEqual(urllib.parse.parse_qs(query)["text"], [text + shared(r)[0]["url"]])
        self.assertEqual([e["on"] for e in r.of("active", path="Share/Panel")], [True, False])

    def test_the_rounds_post_opens_the_compose_address(self):
        script = ["at 0.5 set main.Score 12", "at 0.5 set main.Smuzu 10", "at 0.5 set main.ex 2",
                  "at 0.6 call main.tui"]
        r = run(*RETURNING, script=script, seconds=0.8)
        query = r.of("url")[0]["url"].split("?", 1)[1]
        post = urllib.parse.parse_qs(query)["text"][0]
        self.assertTrue(post.startswith("瞬間回避ゲーム『Zentrip』 称号："))
        self.assertIn("【 スコア[ 12 ]（回避[10] Exit[2]）】", post)


if __name__ == "__main__":
    unittest.main()
