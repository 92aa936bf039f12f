package com.moravu.Velloric;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * The host class, as a phone host has it: the game calls RecieveCppMessage
 * with its messages and the host answers through CPPNativeCallHandler. Run
 * as a program it plays the headless game on a real VM and checks the
 * advert round trip, that every character crosses the bridge intact, that
 * messages may come from any thread, and the app's pause and resume.
 *
 * The frames are stepped from the main thread, which is therefore the
 * engine's thread; other threads stand in for a phone's UI thread and for
 * native threads of the game's own.
 *
 * Arguments: RESOURCES WRITABLE [--exit-while-playing | --game-library].
 * The library is the tests' own (its doors start the headless engine) unless
 * -Dclinicday.library names another; --game-library runs the checks that
 * need nothing but the shipped game library's own doors.
 */
public class AndroidNDKHelper {
    // The game library's doors: what a phone host calls.
    public static native void CPPNativeCallHandler(String json);
    public static native boolean nativeStart(String resourceDir, String writableDir);
    public static native void nativeStop();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native boolean nativeStepFrame(double seconds);

    // The tests' own doors (libclinicday_testhost only).
    static native boolean startHeadless(String resourceDir, String writableDir);
    static native void stopHeadless();
    static native void stepFrames(int frames);
    static native void touch(int phase, float x, float y);
    static native String takeTrace();
    static native String echoText(String text);
    static native void addEchoSelector();
    static native boolean sendFromNativeThread(String name);
    static native double gameTime();
    static native String hostMessages();

    // The messages a phone host knows, each the way it goes; checked against
    // the game's own table before anything else is.
    static final String BANNER = "loadAdMobBanner";
    static final String INTERSTITIAL = "loadAdMobInterstitial";
    static final String MORE_APPS = "loadMoreApp";
    static final String SAVE_PHOTO = "savePhoto";
    static final String AD_ANSWER = "returnFromAD";
    static final String[] TO_HOST = {BANNER, INTERSTITIAL, MORE_APPS, SAVE_PHOTO};
    static final String[] TO_GAME = {AD_ANSWER};

    // A message with no parameters, as it crosses the bridge.
    static String bare(String name) {
        return "{\"calling_method_name\":\"" + name + "\"}";
    }

    static final String INTERSTITIAL_REQUEST =
            "{\"calling_method_name\":\"" + INTERSTITIAL + "\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}";

    static final String NATIVE_THREAD = "clinic-day native";
    static final double FRAME = 1.0 / 60;

    // Written by whichever thread the game sends from.
    static final List<String> received = Collections.synchronizedList(new ArrayList<>());
    static final List<String> senders = Collections.synchronizedList(new ArrayList<>());
    static volatile boolean throwNext = false;
    static volatile boolean throwOnInterstitial = false;
    static int failures = 0;

    public static void RecieveCppMessage(String message) {
        received.add(message);
        senders.add(Thread.currentThread().getName());
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host refused the message");
        }
        if (throwOnInterstitial && message.contains(INTERSTITIAL))
            throw new IllegalStateException("no advert service");
    }

    static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    static String lastReceived() {
        synchronized (received) {
            return received.isEmpty() ? "" : received.get(received.size() - 1);
        }
    }

    static boolean receivedExactly(String text) {
        return received.contains(text);
    }

    static String firstSentStartingWith(String prefix) {
        synchronized (received) {
            for (String m : received) if (m.startsWith(prefix)) return m;
        }
        return null;
    }

    // Steps until the game has sent a message starting with `prefix`, at most `limit` frames.
    static String stepUntilSent(String prefix, int limit) {
        for (int i = 0; i < limit; i++) {
            String m = firstSentStartingWith(prefix);
            if (m != null) return m;
            stepFrames(1);
        }
        return firstSentStartingWith(prefix);
    }

    static boolean threadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(name)) return true;
        return false;
    }

    // Runs `work` on a thread of its own, as a phone's UI thread would, and waits for it.
    static void onAnotherThread(Runnable work) {
        Thread other = new Thread(work, "stand-in UI thread");
        other.start();
        try {
            other.join();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }

    static void tapPlay() {
        touch(0, 116, 562);
        stepFrames(1);
        touch(2, 116, 562);
    }

    // Undoes the game's ASCII escaping (\\uXXXX and the two-character escapes).
    static String unescape(String json) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < json.length(); i++) {
            char c = json.charAt(i);
            if (c == '\\' && i + 1 < json.length()) {
                char e = json.charAt(++i);
                if (e == 'u') {
                    out.append((char) Integer.parseInt(json.substring(i + 1, i + 5), 16));
                    i += 4;
                } else {
                    out.append(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                }
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    // The host and the game agree on every message and on the way it goes:
    // a message added on one side only fails here.
    static void knowsEveryMessage() {
        java.util.Set<String> table = new java.util.TreeSet<>(java.util.Arrays.asList(hostMessages().split("\n")));
        java.util.Set<String> known = new java.util.TreeSet<>();
        for (String name : TO_HOST) known.add(name + " to host");
        for (String name : TO_GAME) known.add(name + " to game");
        check(table.equals(known), "the host knows every message of the game's table, each the way it goes: " + table);
    }

    static void platformStrings() {
        String[] intact = {"plain", "caf\u00e9 \u4e2d\u6587", "\ud83d\ude00 \ud834\udd1e", "a\u0000b", ""};
        for (String s : intact) check(s.equals(echoText(s)), "platform string intact: " + s.replace("\u0000", "<NUL>"));
        check("\ufffdx".equals(echoText("\ud800x")), "a lone surrogate becomes U+FFFD");
    }

    // A host that ends the VM in the middle of play, as a real one may:
    // the game must go down quietly, not take the VM with it.
    static void exitWhilePlaying(String resourceDir, String writableDir) {
        check(startHeadless(resourceDir, writableDir), "the headless game starts");
        stepFrames(120);
        touch(0, 116, 562);
        stepFrames(1);
        touch(2, 116, 562);
        stepFrames(30);
        check(stepUntilSent("{\"calling_method_name\":\"" + INTERSTITIAL + "\"", 120) != null,
              "the level map is up, waiting for its advert");
        System.out.println(failures == 0 ? "exiting with the game running" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    // A thread the game started itself, unknown to the VM: on Android it sees
    // only the system class loader, so a class lookup made there misses the
    // host's classes. The message must arrive all the same, and the thread
    // must not stay attached once it has ended.
    static void sendFromANativeThread() {
        int before = received.size();
        check(sendFromNativeThread("fromNativeThread"), "a native thread's message is delivered");
        check(received.size() == before + 1 && "{\"calling_method_name\":\"fromNativeThread\"}".equals(lastReceived()),
              "the host gets it: " + lastReceived());
        String sender = received.size() == before + 1 ? senders.get(senders.size() - 1) : "(nothing arrived)";
        check(NATIVE_THREAD.equals(sender), "on the thread the library attached: " + sender);
        check(!threadAlive(NATIVE_THREAD), "and that thread is detached once it has ended");
        check(sendFromNativeThread("again"), "a second native thread is attached and served too");
        check(!threadAlive(NATIVE_THREAD), "and detached as well");
    }

    // A host calls from its UI thread without hopping threads: the messages
    // wait for the engine's next frame and keep the order they were sent in,
    // also against one sent on the engine's thread meanwhile.
    static void messagesFromAnyThread() {
        int before = received.size();
        onAnotherThread(() -> {
            for (int n = 1; n <= 20; n++)
                CPPNativeCallHandler("{\"calling_method_name\":\"echo\",\"calling_method_params\":{\"t\":\"" + n + "\"}}");
        });
        CPPNativeCallHandler("{\"calling_method_name\":\"echo\",\"calling_method_params\":{\"t\":\"21\"}}");
        check(received.size() == before, "nothing is handled off the engine's thread");
        stepFrames(3);
        List<String> got = new ArrayList<>();
        synchronized (received) {
            for (String m : received.subList(before, received.size())) got.add(m);
        }
        List<String> expected = new ArrayList<>();
        for (int n = 1; n <= 21; n++)
            expected.add("{\"calling_method_name\":\"echoed\",\"calling_method_params\":{\"t\":\"" + n + "\"}}");
        check(expected.equals(got), "all 21 echoes come back in the order sent: " + got);
    }

    // The activity's onPause and onResume, called from a UI thread: the
    // game's clock stands still in between, and a host that owns the loop
    // steps frames itself.
    static void pauseAndResume() {
        stepFrames(1);
        double at = gameTime();
        onAnotherThread(AndroidNDKHelper::nativeOnPause);
        check(!nativeStepFrame(FRAME), "paused: the host's frame step plays nothing");
        stepFrames(60);
        check(gameTime() == at, "paused: the game's clock stands still (" + at + " -> " + gameTime() + ")");
        onAnotherThread(AndroidNDKHelper::nativeOnResume);
        check(nativeStepFrame(FRAME), "resumed: the host's frame step plays a frame");
        for (int i = 1; i < 60; i++) nativeStepFrame(FRAME);
        check(Math.abs(gameTime() - (at + 1.0)) < 1e-9, "sixty host steps are one second of play: " + (gameTime() - at));
        check(!nativeStepFrame(-1) && !nativeStepFrame(5), "a step that is no frame's length is refused");
    }

    // The interstitial request fails in the host: no answer can come, so
    // the overlay must not keep the arrows locked.
    static void undeliveredInterstitial(String resourceDir, String writableDir) {
        received.clear();
        check(startHeadless(resourceDir, writableDir), "the headless game starts again");
        throwOnInterstitial = true;
        stepFrames(120);
        tapPlay();
        check(stepUntilSent("{\"calling_method_name\":\"" + INTERSTITIAL + "\"", 120) != null,
              "the level map asks for its advert");
        stepFrames(2);
        String trace = takeTrace();
        check(trace.contains("log jni: com/moravu/Velloric/AndroidNDKHelper.RecieveCppMessage: "),
              "the host's exception is cleared and logged");
        check(trace.contains("log ad request not delivered\n") && trace.contains("log // ad Show remove from parent //\n"),
              "the overlay comes down without an answer");
        throwOnInterstitial = false;
        stopHeadless();
    }

    // Nothing but the shipped library: it finds the host class when it
    // loads, plays when the host steps it, pauses and resumes.
    static void gameLibraryAlone(String resourceDir, String writableDir) {
        check(!nativeStepFrame(FRAME), "no game yet: a frame step plays nothing");
        CPPNativeCallHandler(bare(AD_ANSWER));
        check(nativeStart(resourceDir, writableDir), "the game starts");
        for (int i = 0; i < 120; i++) nativeStepFrame(FRAME);
        check(receivedExactly(bare(BANNER)), "the main menu asks for a banner");
        nativeOnPause();
        int before = received.size();
        check(!nativeStepFrame(FRAME), "paused: nothing is played");
        nativeOnResume();
        check(nativeStepFrame(FRAME), "resumed: frames play again");
        check(received.size() == before, "and nothing was sent meanwhile");
        nativeStop();
        check(!nativeStepFrame(FRAME), "stopped: a frame step plays nothing");
        System.out.println(failures == 0 ? "JNI host test passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    public static void main(String[] args) {
        System.loadLibrary(System.getProperty("clinicday.library", "clinicday_testhost"));
        String mode = args.length > 2 ? args[2] : "";
        if (mode.equals("--exit-while-playing")) exitWhilePlaying(args[0], args[1]);
        if (mode.equals("--game-library")) gameLibraryAlone(args[0], args[1]);
        knowsEveryMessage();
        platformStrings();
        sendFromANativeThread();

        check(startHeadless(args[0], args[1]), "the headless game starts");
        stepFrames(120);
        check(receivedExactly(bare(BANNER)), "the main menu asks for a banner");

        // The main menu's play button leads to the level map, which puts the advert overlay up.
        touch(0, 116, 562);
        stepFrames(1);
        touch(2, 116, 562);
        String ad = stepUntilSent("{\"calling_method_name\":\"" + INTERSTITIAL + "\"", 120);
        check(INTERSTITIAL_REQUEST.equals(ad),
              "the level map asks for an interstitial: " + ad);
        stepFrames(60);
        String trace = takeTrace();
        check(trace.contains("log ad Show\n"), "the overlay is up");
        check(!trace.contains("log // ad Show remove from parent //"), "and stays up until the host answers");

        // The advert has closed: answer on this, the stepping thread.
        CPPNativeCallHandler(bare(AD_ANSWER));
        stepFrames(2);
        trace = takeTrace();
        check(trace.contains("receive " + bare(AD_ANSWER) + "\n"), "the answer is received");
        check(trace.contains("log // ad Show remove from parent //\n"), "the overlay comes down");

        // Parameters with characters beyond ASCII and the basic plane, and NUL, both ways.
        String text = "caf\u00e9 \u4e2d \ud83d\ude00 \ud834\udd1e end";
        addEchoSelector();
        CPPNativeCallHandler("{\"calling_method_name\":\"echo\",\"calling_method_params\":{\"t\":\"" + text
                             + "\",\"n\":\"a\\u0000b\"}}");
        stepFrames(2);
        String echoed = lastReceived();
        check(echoed.startsWith("{\"calling_method_name\":\"echoed\""), "the echo comes back: " + echoed);
        boolean ascii = echoed.chars().allMatch(c -> c < 128);
        check(ascii, "the game's text is pure ASCII");
        String decoded = unescape(echoed);
        check(decoded.contains("\"t\":\"" + text + "\""), "every character survives the round trip");
        check(decoded.contains("\"n\":\"a\u0000b\""), "NUL survives the round trip");

        // A host method that throws must not take the VM down.
        throwNext = true;
        CPPNativeCallHandler("{\"calling_method_name\":\"echo\",\"calling_method_params\":{\"t\":\"x\"}}");
        stepFrames(2);
        trace = takeTrace();
        check(trace.contains("log jni: "), "the host's exception is cleared and logged");
        check(!throwNext, "the host method was called");
        int before = received.size();
        CPPNativeCallHandler("{\"calling_method_name\":\"echo\",\"calling_method_params\":{\"t\":\"after\"}}");
        stepFrames(2);
        check(received.size() == before + 1 && lastReceived().contains("\"t\":\"after\""),
              "the bridge still works after the exception: " + lastReceived());

        // A host that hands over no string at all: nothing to parse, nothing happens.
        before = received.size();
        CPPNativeCallHandler(null);
        stepFrames(2);
        check(received.size() == before, "a null message is dropped");

        messagesFromAnyThread();
        pauseAndResume();
        stopHeadless();
        undeliveredInterstitial(args[0], args[1] + "-undelivered");
        System.out.println(failures == 0 ? "JNI host test passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
