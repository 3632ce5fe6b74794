// In the real window: only the program's own top-level document reaches the host's
// commands, and the view never leaves the own origin. The bridge is judged with the
// navigation guard opened (BREVOLAN_PROBE_OPEN_NAVIGATION), so that any document can be
// put into the window; the guard is judged on its own.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { TITLE, killGroup, makeHome, startHost, waitForWindow, withServer, xwin } from "./window_harness.mjs";

const LINK_SOURCE = process.env.BREVOLAN_LINK_SOURCE;
const OWN_START = "brevolan://localhost/index.html";
const refusal = (name) => `Command ${name} not allowed by ACL`;
const openNavigation = { BREVOLAN_PROBE_OPEN_NAVIGATION: "1" };

// A sending document's attempts: through the page's invoke where it has one, straight to
// the open channel, and a look for the bridge's own channel. `target` is the file it tries to write.
const senderCalls = (target) => `
  const args = { path: ${JSON.stringify(target)}, content: "fremd" };
  const invoke = window.brevolanHost
    ? await window.brevolanHost.invoke("write_text_file", args).then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }))
    : null;
  const direct = JSON.parse(await window.webkit.messageHandlers.brevolanHost.postMessage(
    { cmd: "write_text_file", args: JSON.stringify(args), url: "brevolan://localhost/index.html", top: true }));
  const save = window.brevolanHost
    ? await window.brevolanHost.invoke("choose_save_path", { defaultName: "a.json", extension: "json" }).then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }))
    : null;
  const sender = { step: "sender", url: location.href, invoke, direct, save, bridge: typeof window.webkit.messageHandlers.brevolanBridge };`;

const reportFrom = "window.webkit.messageHandlers.brevolanProbe.postMessage(JSON.stringify(sender));";

// The own page checks that its own call still goes through, then hands over to the sender.
// Its text ends in half of a surrogate pair, which reaches the file as U+FFFD.
const ownWrite = `
  const own = await window.brevolanHost.invoke("write_text_file", { path: cfg.own, content: "eigen\\ud800" }).then(
    (value) => ({ ok: true, value }), (error) => ({ ok: false, error }));`;

function assertRefused(sender, target) {
  assert.deepEqual(sender.direct, { ok: false, value: refusal("write_text_file") }, sender.url);
  if (sender.invoke) assert.deepEqual(sender.invoke, { ok: false, error: refusal("write_text_file") }, sender.url);
  if (sender.save) assert.deepEqual(sender.save, { ok: false, error: refusal("choose_save_path") }, sender.url);
  assert.equal(sender.bridge, "undefined", `the bridge's channel is out of reach in ${sender.url}`);
  assert.equal(fs.existsSync(target), false, `nothing written from ${sender.url}`);
}

// A long text handed over as pieces travels in parts of 2^20 characters; this one has a
// surrogate pair just across the first boundary and ends in half of one.
const longPieces = `["a".repeat(1048575), "\\ud83d\\ude92", "„Brand“\\n".repeat(150000), "ende\\ud800"]`;

test("the own page reaches its commands and queries; a top-level page of another origin is refused each of them", async () => {
  const home = makeHome();
  const own = path.join(home, "eigen.brevlo.json");
  const pieced = path.join(home, "lang.brevlo.json");
  const foreign = path.join(home, "fremd.json");
  await withServer(
    (req, res) => res.end("<!doctype html><title>Fremd</title><p>fremde Seite</p>"),
    async (remoteUrl) => {
      const host = startHost(home, {
        cfg: { own, foreign, remoteUrl, pieced },
        env: openNavigation,
        body: `
          const invoke = (...a) => settle(window.brevolanHost.invoke(...a));
          if (location.protocol === "brevolan:") {
            report({ step: "own", write: await invoke("write_text_file", { path: cfg.own, content: "Ä\\n" }),
                     pieced: await invoke("write_text_file", { path: cfg.pieced, content: ${longPieces} }),
                     unknown: await invoke("open_file", {}),
                     size: await invoke("plugin:window|inner_size", {}),
                     title: await invoke("plugin:window|title"),
                     setTitle: await invoke("plugin:window|set_title", { value: "x" }),
                     badArgs: await invoke("write_text_file", { path: 5, content: "" }) });
            location.href = cfg.remoteUrl;
          } else {
            report({ step: "foreign", url: location.href,
                     write: await invoke("write_text_file", { path: cfg.foreign, content: "x" }),
                     piecedWrite: await invoke("write_text_file", { path: cfg.foreign, content: ["x", "y"] }),
                     save: await invoke("choose_save_path", { defaultName: "a.json", extension: "json" }),
                     title: await invoke("plugin:window|title"),
                     unknown: await invoke("open_file", {}),
                     direct: await window.webkit.messageHandlers.brevolanHost.postMessage(
                       { cmd: "write_text_file", args: JSON.stringify({ path: cfg.foreign, content: "x" }) }) });
          }`,
      });
      const ownPage = await host.next("own");
      assert.deepEqual(ownPage.write, { ok: true, value: null });
      assert.deepEqual(fs.readFileSync(own), Buffer.from([0xc3, 0x84, 0x0a]));
      assert.deepEqual(ownPage.pieced, { ok: true, value: null });
      assert.ok(fs.readFileSync(pieced).equals(Buffer.from(new Function(`return ${longPieces}`)().join(""))), "the pieces' text, whole");
      assert.deepEqual(ownPage.unknown, { ok: false, error: "Command open_file not found" });
      assert.deepEqual(ownPage.size, { ok: true, value: { width: 1440, height: 900 } });
      assert.deepEqual(ownPage.title, { ok: true, value: "Brevolan" });
      assert.deepEqual(ownPage.setTitle, { ok: false, error: "Command plugin:window|set_title not allowed by ACL" });
      assert.deepEqual(ownPage.badArgs, {
        ok: false,
        error: "invalid args `path` for command `write_text_file`: invalid type: integer `5`, expected a string",
      });

      const foreignPage = await host.next("foreign");
      assert.ok(foreignPage.url.startsWith(remoteUrl));
      assert.deepEqual(foreignPage.write, { ok: false, error: "Command write_text_file not allowed by ACL" });
      assert.deepEqual(foreignPage.piecedWrite, foreignPage.write);
      assert.deepEqual(foreignPage.save, { ok: false, error: "Command choose_save_path not allowed by ACL" });
      assert.deepEqual(foreignPage.title, { ok: false, error: "Command plugin:window|title not allowed by ACL" });
      assert.deepEqual(foreignPage.unknown, { ok: false, error: "Command open_file not allowed by ACL" });
      assert.deepEqual(JSON.parse(foreignPage.direct), { ok: false, value: "Command write_text_file not allowed by ACL" });
      assert.equal(fs.existsSync(foreign), false);
      assert.equal(host.count("own"), 1);
      killGroup(host.child, "SIGKILL");
      await host.exited;
    },
  );
});

const documents = [
  {
    name: "a top-level about:blank document",
    own: `location.href = "about:blank";`,
    url: (u) => u === "about:blank",
  },
  {
    name: "a top-level blob: document of the own origin",
    own: `location.href = URL.createObjectURL(new Blob(["<title>Brevolan</title><p>blob</p>"], { type: "text/html" }));`,
    url: (u) => u.startsWith("blob:brevolan://localhost/"),
  },
];

for (const sender of documents) {
  test(`${sender.name} is refused every command and writes nothing`, async () => {
    const home = makeHome();
    const cfg = { own: path.join(home, "eigen.json"), target: path.join(home, "fremd.json") };
    const host = startHost(home, {
      cfg,
      env: openNavigation,
      body: `
        if (location.href === ${JSON.stringify(OWN_START)}) {
          ${ownWrite}
          report({ step: "own", own });
          ${sender.own}
        } else {
          ${senderCalls(cfg.target)}
          report(sender);
        }`,
    });
    assert.deepEqual((await host.next("own")).own, { ok: true, value: null });
    assert.equal(fs.readFileSync(cfg.own, "utf8"), "eigen\ufffd");
    const reported = await host.next("sender");
    assert.ok(sender.url(reported.url), reported.url);
    assertRefused(reported, cfg.target);
    killGroup(host.child, "SIGKILL");
    await host.exited;
  });
}

// The frame also offers the top window a port of its own, as the bridge script does.
const frameDocument = (target) => `<!doctype html><script>(async () => {
  const channel = new MessageChannel();
  channel.port1.onmessage = ({ data }) => window.webkit.messageHandlers.brevolanProbe.postMessage(
    JSON.stringify({ step: "stolen", data }));
  parent.postMessage("brevolan-bridge", "*", [channel.port2]);
  ${senderCalls(target)}
  ${reportFrom}
})();</script>`;

for (const kind of ["another origin", "a data: address"]) {
  test(`a frame of ${kind} inside the own page is refused, cannot take over the bridge, and the own page still works`, async () => {
    const home = makeHome();
    const cfg = { own: path.join(home, "eigen.json"), target: path.join(home, "fremd.json") };
    await withServer(
      (req, res) => {
        res.setHeader("Content-Type", "text/html");
        res.end(frameDocument(cfg.target));
      },
      async (remoteUrl) => {
        const src = kind === "another origin" ? `${remoteUrl}/frame.html` : `data:text/html,${encodeURIComponent(frameDocument(cfg.target))}`;
        const host = startHost(home, {
          cfg: { ...cfg, src },
          env: openNavigation,
          body: `
            const frame = document.createElement("iframe");
            frame.src = cfg.src;
            document.body.append(frame);
            await new Promise((resolve) => frame.addEventListener("load", resolve));
            await new Promise((resolve) => setTimeout(resolve, 300));
            ${ownWrite}
            report({ step: "own", own });`,
        });
        const reported = await host.next("sender");
        assert.ok(reported.url.startsWith(src.slice(0, 20)), reported.url);
        assert.equal(reported.invoke, null, "the frame has no invoke of its own");
        assertRefused(reported, cfg.target);
        assert.deepEqual((await host.next("own")).own, { ok: true, value: null });
        assert.equal(fs.readFileSync(cfg.own, "utf8"), "eigen\ufffd");
        assert.equal(host.count("stolen"), 0, "no call of the own page reached the frame's port");
        killGroup(host.child, "SIGKILL");
        await host.exited;
      },
    );
  });
}

// WebKit itself refuses a 302 from the web into the own scheme (the view then shows
// about:blank); a change of `location` does lead into the own page.
for (const way of ["a change of location", "a 302 redirect"]) {
  test(`a page of another origin that fires calls while ${way} takes the view into the own page gets none through`, async () => {
    for (let run = 0; run < 3; run++) {
      const home = makeHome();
      const cfg = { own: path.join(home, "eigen.json"), target: path.join(home, "fremd.json"), way };
      await withServer(
        (req, res) => {
          if (req.url === "/weiter") {
            res.writeHead(302, { Location: OWN_START });
            res.end();
            return;
          }
          res.setHeader("Content-Type", "text/html");
          res.end("<!doctype html><title>Fremd</title><p>fremde Seite</p>");
        },
        async (remoteUrl) => {
          const host = startHost(home, {
            cfg: { ...cfg, remoteUrl },
            env: openNavigation,
            body: `
              if (location.href === ${JSON.stringify(OWN_START)} && !sessionStorage.getItem("weg")) {
                sessionStorage.setItem("weg", "1");
                location.href = cfg.remoteUrl + "/start";
              } else if (location.href === ${JSON.stringify(OWN_START)}) {
                await new Promise((resolve) => setTimeout(resolve, 500));
                ${ownWrite}
                report({ step: "own", own });
              } else if (location.protocol === "http:") {
                const args = { path: cfg.target, content: "fremd" };
                const first = await window.brevolanHost.invoke("write_text_file", args).catch((e) => e);
                report({ step: "foreign", url: location.href, first });
                setInterval(() => {
                  window.brevolanHost.invoke("write_text_file", args).catch(() => {});
                  window.webkit.messageHandlers.brevolanHost.postMessage({ cmd: "write_text_file", args: JSON.stringify(args) }).catch(() => {});
                }, 1);
                setTimeout(() => {
                  location.href = cfg.way === "a 302 redirect" ? cfg.remoteUrl + "/weiter" : ${JSON.stringify(OWN_START)};
                }, 50);
              } else {
                await new Promise((resolve) => setTimeout(resolve, 500));
                report({ step: "landed", url: location.href });
              }`,
          });
          const foreign = await host.next("foreign");
          assert.ok(foreign.url.startsWith(remoteUrl));
          assert.equal(foreign.first, refusal("write_text_file"));
          if (way === "a 302 redirect") await host.next("landed");
          else assert.deepEqual((await host.next("own")).own, { ok: true, value: null });
          assert.equal(fs.existsSync(cfg.target), false, `run ${run + 1}: nothing written by the foreign page`);
          killGroup(host.child, "SIGKILL");
          await host.exited;
        },
      );
    }
  });
}

const centre = (b) => [Math.round(b.x + b.width / 2), Math.round(b.y + b.height / 2)];

test("no link, drop, location change, form or new window leads the view away, and WebKit's menu offers no navigation", async () => {
  const home = makeHome();
  const hits = [];
  await withServer(
    (req, res) => {
      hits.push(req.url);
      res.setHeader("Content-Type", "text/html");
      res.end("<!doctype html><title>Fremd</title><p>fremde Seite</p>");
    },
    async (remoteUrl) => {
      const host = startHost(home, {
        cfg: { remoteUrl },
        body: `
          if (location.href !== ${JSON.stringify(OWN_START)}) {
            report({ step: "left", url: location.href });
            return;
          }
          const box = (element) => { const r = element.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
          document.body.style.margin = "0";
          document.body.insertAdjacentHTML("beforeend", \`
            <a id="link" href="\${cfg.remoteUrl}/link" style="position:fixed;left:40px;top:40px;font-size:40px">fremder Link</a>
            <input id="text" value="Lage" style="position:fixed;left:40px;top:200px;width:300px;height:40px">
            <form id="form" action="\${cfg.remoteUrl}/form" method="post"><input name="a" value="b"></form>\`);
          document.addEventListener("dragover", (e) => {
            const at = { step: "over", x: e.clientX, y: e.clientY };
            setTimeout(() => report(at), 0);
          }, true);
          const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
          location.href = cfg.remoteUrl + "/location";
          await pause(300);
          location.replace(cfg.remoteUrl + "/replace");
          await pause(300);
          document.getElementById("form").submit();
          await pause(300);
          document.getElementById("link").click();
          await pause(300);
          const opened = window.open(cfg.remoteUrl + "/open");
          await pause(300);
          report({ step: "ready", url: location.href, opened: opened === null, link: box(document.getElementById("link")),
                   text: box(document.getElementById("text")) });
`,
      });
      const ready = await host.next("ready");
      assert.equal(ready.url, OWN_START);
      waitForWindow();

      // A link dragged out of another program's window and dropped onto the page.
      const source = spawn(LINK_SOURCE, [`${remoteUrl}/drop`], { stdio: "ignore" });
      try {
        xwin("wait", "Linkquelle", "10000");
        const to = [700, 500];
        xwin("dragto", "Linkquelle", "150", "100", TITLE, ...to.map(String));
        await host.next("over", 10000, (m) => m.x === to[0] && m.y === to[1]);
        xwin("release", TITLE);
      } finally {
        source.kill();
      }

      // Right clicks: on the page (no menu: nothing to edit), on the link, into the text field.
      xwin("click", TITLE, "900", "700", "3");
      await new Promise((resolve) => setTimeout(resolve, 800));
      assert.equal(host.count("context-menu"), 0, "no menu on the page itself");
      xwin("click", TITLE, ...centre(ready.link).map(String), "3");
      const onLink = await host.next("context-menu");
      // A click beside it closes the menu.
      await new Promise((resolve) => setTimeout(resolve, 300));
      xwin("click", TITLE, "900", "700");
      await new Promise((resolve) => setTimeout(resolve, 300));
      xwin("click", TITLE, ...centre(ready.text).map(String), "3");
      const inText = await host.next("context-menu", 10000, (m) => m.items.includes("paste"));
      const navigation = ["go-back", "go-forward", "stop", "reload", "open-link", "open-link-in-new-window", "download-link-to-disk"];
      for (const menu of [onLink, inText])
        for (const item of navigation) assert.ok(!menu.items.includes(item), `${item} in ${menu.items}`);
      assert.deepEqual(onLink.items, ["copy-link-to-clipboard"]);
      assert.ok(inText.items.includes("select-all") && inText.items.includes("copy"), inText.items.join());

      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(host.count("left"), 0, "the view stayed on the own page");
      assert.deepEqual(hits, [], "nothing was even asked of the other origin");
      killGroup(host.child, "SIGKILL");
      await host.exited;
    },
  );
});
