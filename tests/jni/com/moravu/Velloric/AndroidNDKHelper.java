package com.moravu.Velloric;

import java.util.ArrayList;
import java.util.List;

/**
 * The host class, as a phone host has it: the game calls RecieveCppMessage
 * with its messages and the host answers through CPPNativeCallHandler. Run
 * as a program it plays the headless game on a real VM and checks the
 * advert round trip and that every character crosses the bridge intact.
 * All calls into the game are made from this one thread, between frames,
 * as a host queues them to the engine's thread.
 */
public class AndroidNDKHelper {
    public static native void CPPNativeCallHandler(String json);

    static native boolean startHeadless(String resourceDir, String writableDir);
    static native void stopHeadless();
    static native void stepFrames(int frames);
    static native void touch(int phase, float x, float y);
    static native String takeTrace();
    static native String echoText(String text);
    static native void addEchoSelector();

    static final List<String> received = new ArrayList<>();
    static boolean throwNext = false;
    static int failures = 0;

    public static void RecieveCppMessage(String message) {
        received.add(message);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host refused the message");
        }
    }

    static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    static String lastReceived() {
        return received.isEmpty() ? "" : received.get(received.size() - 1);
    }

    static boolean receivedExactly(String text) {
        return received.contains(text);
    }

    // Steps until the game has sent a message starting with `prefix`, at most `limit` frames.
    static String stepUntilSent(String prefix, int limit) {
        for (int i = 0; i < limit; i++) {
            for (String m : received) if (m.startsWith(prefix)) return m;
            stepFrames(1);
        }
        for (String m : received) if (m.startsWith(prefix)) return m;
        return null;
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
        check(stepUntilSent("{\"calling_method_name\":\"loadAdMobInterstitial\"", 120) != null,
              "the level map is up, waiting for its advert");
        System.out.println(failures == 0 ? "exiting with the game running" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    public static void main(String[] args) {
        System.loadLibrary("clinicday");
        if (args.length > 2 && args[2].equals("--exit-while-playing")) exitWhilePlaying(args[0], args[1]);
        platformStrings();

        check(startHeadless(args[0], args[1]), "the headless game starts");
        stepFrames(120);
        check(receivedExactly("{\"calling_method_name\":\"loadAdMobBanner\"}"), "the main menu asks for a banner");

        // The main menu's play button leads to the level map, which puts the advert overlay up.
        touch(0, 116, 562);
        stepFrames(1);
        touch(2, 116, 562);
        String ad = stepUntilSent("{\"calling_method_name\":\"loadAdMobInterstitial\"", 120);
        check("{\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}"
                      .equals(ad),
              "the level map asks for an interstitial: " + ad);
        stepFrames(60);
        String trace = takeTrace();
        check(trace.contains("log ad Show\n"), "the overlay is up");
        check(!trace.contains("log // ad Show remove from parent //"), "and stays up until the host answers");

        // The advert has closed: answer on this, the stepping thread.
        CPPNativeCallHandler("{\"calling_method_name\":\"returnFromAD\"}");
        stepFrames(2);
        trace = takeTrace();
        check(trace.contains("receive {\"calling_method_name\":\"returnFromAD\"}\n"), "the answer is received");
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

        stopHeadless();
        System.out.println(failures == 0 ? "JNI host test passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
